#include "core/document/YamlScalar.h"

#include "YamlTools.h"
#include "core/channels/ChannelEditRules.h"
#include "core/channels/ChannelTable.h"
#include "core/settings/KeyAssignment.h"
#include "core/settings/SettingFields.h"
#include "core/state/ModelChoice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTest>

using namespace vx48;

namespace {

// Every text of the program's English lists that a document holds as a choice.
QStringList programChoices()
{
    QStringList texts;
    ChannelTable table;
    for (int column = ChannelTable::DecodeColumn; column <= ChannelTable::OptionColumn; ++column)
        texts += ChannelEditRules::listItems(table, column);
    for (const auto &field : FunctionSettings::generalFields())
        texts += FunctionSettings::items(field, 0);
    for (const auto &field : FunctionSettings::vfoFields())
        texts += FunctionSettings::items(field, 0);
    texts += KeyFunctionTexts(0);
    for (const auto model : {ModelChoice::Model::Vhf, ModelChoice::Model::Uhf})
        texts += ModelChoice::bandNames(model);
    return texts;
}

// Texts near YAML's other types: every spelling its versions give numbers, booleans, nulls and
// dates, and strings just beside them.
QStringList nearOtherTypes()
{
    return {"0", "05", "0123", "089", "-1", "+7", "12_3", "0x1F", "0X1F", "0o17", "0b101", "1:30", "-1:30:05", "1.5",
        "1.", ".5", "1e5", "1E5", "1.5e-3", "1_0.5", "1:30.5", ".inf", "-.INF", ".NaN", "y", "Y", "n", "N", "yes", "No",
        "ON", "off", "True", "FALSE", "~", "null", "Null", "NULL", "=", "<<", "2024-05-01",
        "2001-12-14t21:59:43.10-05:00", "2001-12-14 21:59:43.10 -5", "0E", "1E", "E5", "0E 47", "05 FF", "1-2", "12-34",
        "2024-5", "1 2", "-", "A-1", "0O8", "0XG", "-A", "ONE", "NOON", "YY", "nulls", "8.8.8"};
}

// Texts of up to five characters drawn from the characters numbers are spelled with, the blank
// and the name's letters, with no blank at either end (which no plain text can hold).
QStringList randomTexts(int count)
{
    const QString alphabet = QStringLiteral("0123456789_.:+-eExXoObBnNyY ");
    QRandomGenerator random(48);
    QStringList texts;
    while (texts.size() < count) {
        QString text;
        const int length = 1 + int(random.bounded(5));
        for (int k = 0; k < length; ++k)
            text += alphabet.at(random.bounded(int(alphabet.size())));
        if (!text.front().isSpace() && !text.back().isSpace())
            texts.append(text);
    }
    return texts;
}

} // namespace

class tst_YamlScalar : public QObject
{
    Q_OBJECT

private slots:
    void textsReadAsOtherScalarsAreQuoted();
    void everydayTextsStayPlain_data();
    void everydayTextsStayPlain();
};

// Every text that PyYAML (YAML 1.1) or ruamel.yaml (YAML 1.2 and 1.1) reads, unquoted, as a number,
// boolean, null, date or another text, the rule quotes.
void tst_YamlScalar::textsReadAsOtherScalarsAreQuoted()
{
    const QStringList texts = programChoices() + nearOtherTypes() + randomTexts(3000);
    const test::YamlToolRun run = test::runYamlTool(
        {"misreaders"}, QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
    QVERIFY2(run.ran, run.err.constData());
    const QJsonArray misreadBy = QJsonDocument::fromJson(run.out).array();
    QCOMPARE(misreadBy.size(), texts.size());
    QStringList leftPlain;
    int misread = 0;
    for (qsizetype k = 0; k < texts.size(); ++k) {
        const QJsonArray readers = misreadBy.at(k).toArray();
        if (readers.isEmpty())
            continue;
        ++misread;
        if (!YamlScalar::mayReadAsNonString(texts.at(k)))
            leftPlain.append(texts.at(k) + " (" + readers.toVariantList().first().toString() + ")");
    }
    QVERIFY2(leftPlain.isEmpty(), qPrintable("misread, but left plain: " + leftPlain.join(", ")));
    // Many of the texts are numbers or booleans to some reader: the rule had something to quote.
    QVERIFY(misread > texts.size() / 10);
}

void tst_YamlScalar::everydayTextsStayPlain_data()
{
    QTest::addColumn<QString>("text");
    for (const char *text : {"High", "Narrow", "None", "D023N", "DT001I", "QT003", "2.5K", "1.0 s", "Channel-No.",
             "Scan Add Delete", "1750Hz", "1H", "400 - 470(MHz)", "0E 47 FF", "CALL", "RPT-1", "UHF"})
        QTest::newRow(text) << QString::fromLatin1(text);
}

// The document stays plain to read: texts that only look a little like numbers are not quoted.
void tst_YamlScalar::everydayTextsStayPlain()
{
    QFETCH(QString, text);
    QVERIFY(!YamlScalar::mayReadAsNonString(text));
}

QTEST_GUILESS_MAIN(tst_YamlScalar)
#include "tst_YamlScalar.moc"
