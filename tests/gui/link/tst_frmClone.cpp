#include "app/CommandBar.h"
#include "channels/ChannelForm.h"
#include "channels/ChannelTable.h"
#include "link/CloneSession.h"
#include "link/RadioEmulator.h"
#include "link/SerialLink.h"
#include "link/frmClone.h"
#include "ProgramFixture.h"
#include "TestSupport.h"

#include <QAction>
#include <QSerialPort>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace vx48;
using namespace vx48::test;

namespace {

RadioEmulator::Options unpaced()
{
    RadioEmulator::Options options;
    options.paced = false;
    return options;
}

} // namespace

class tst_frmClone : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void labelShowsRoundedPercent();
    void readFromRadio();
    void writeToRadio();
    void confirmationCancelled_data();
    void confirmationCancelled();
    void portThatCannotOpen();
    void invalidIdentSetting();
    void radioThatDoesNotAnswer();

private:
    void mapPort(const QString &device, const QString &ident = {});

    QTemporaryDir m_dir;
    QString m_settings;
    int m_run = 0;
};

void tst_frmClone::init()
{
    QVERIFY(m_dir.isValid());
    m_settings = m_dir.filePath(QStringLiteral("vx48-%1.ini").arg(++m_run));
}

void tst_frmClone::mapPort(const QString &device, const QString &ident)
{
    QSettings settings(m_settings, QSettings::IniFormat);
    settings.setValue("PortMap/COM1", device);
    if (!ident.isNull())
        settings.setValue("Radio/CloneIdent", ident);
}

void tst_frmClone::labelShowsRoundedPercent()
{
    RadioEmulator radio(unpaced());
    QVERIFY(radio.start());
    QSerialPort port;
    QVERIFY(openSerialPort(port, radio.devicePath(), CloneLine, nullptr));
    MemoryImage image;
    AppState state;
    ScriptedPrompter prompter;
    CloneSession session(port, image, CloneSession::readRequest("PROG48"));
    frmClone window(state, session, prompter);
    QCOMPARE(window.percentText(), QStringLiteral("Completion percentage:  0%"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Read data from radio"));
    QMap<int, QString> labels;
    connect(&session, &CloneSession::progressChanged, this,
            [&](int value) { labels.insert(value, window.percentText()); });
    QCOMPARE(window.exec(), int(QDialog::Accepted));
    QCOMPARE(labels.value(70), QStringLiteral("Completion percentage:  50%"));
    QCOMPARE(labels.value(1), QStringLiteral("Completion percentage:  1%"));
    QCOMPARE(labels.value(139), QStringLiteral("Completion percentage:  99%"));
    QVERIFY(prompter.messages.isEmpty());
}

void tst_frmClone::readFromRadio()
{
    RadioEmulator radio(unpaced());
    QVERIFY(radio.start());
    const MemoryImage radioImage = randomImage(7);
    radio.loadImage(radioImage);
    mapPort(radio.devicePath());
    Program program(m_settings);
    program.prompter.answers.enqueue(QMessageBox::Ok);

    click(program, "miClone", "miRead");

    QCOMPARE(program.prompter.messages.size(), 2);
    const Prompter::Message &question = program.prompter.messages.at(0);
    QCOMPARE(question.text, QStringLiteral("Read data from radio\nDo you wish to continue?"));
    QCOMPARE(question.icon, QMessageBox::Question);
    QCOMPARE(question.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(program.prompter.messages.at(1).text, QStringLiteral("Reading completed!"));
    QCOMPARE(program.prompter.messages.at(1).icon, QMessageBox::Information);
    QCOMPARE(program.prompter.messages.at(1).title, QStringLiteral("Tamel VX48"));
    QCOMPARE(program.image.toByteArray().mid(0x200, 0xFC), radioImage.toByteArray().mid(0x200, 0xFC));
    QCOMPARE(program.image.byte(0x3D2), quint8(0xFF)); // not transferred
    QVERIFY(!program.state.IsModified(program.image));
    QCOMPARE(program.state.CloneDirection, quint8(0));
    ChannelTable expected;
    expected.LoadChannelTable(program.image);
    QCOMPARE(program.window.channelForm().table().cell(20, ChannelTable::RxFreqColumn),
             expected.cell(20, ChannelTable::RxFreqColumn));
}

void tst_frmClone::writeToRadio()
{
    RadioEmulator radio(unpaced());
    QVERIFY(radio.start());
    mapPort(radio.devicePath());
    Program program(m_settings);
    ChannelTable &table = program.window.channelForm().table();
    const QStringList cells{"146.52000", "146.52000", "None", "None", "High", "Wide", "Yes", "Off", "Off", "Off", "Off", "SIMPL"};
    for (int column = 1; column < ChannelTable::ColumnCount; ++column)
        table.setCell(4, column, cells[column - 1]);
    program.prompter.answers.enqueue(QMessageBox::Ok);

    click(program, "miClone", "miWrite");

    QCOMPARE(program.prompter.messages.size(), 2);
    QCOMPARE(program.prompter.messages.at(0).text, QStringLiteral("Write data to radio\nDo you wish to continue?"));
    QCOMPARE(program.prompter.messages.at(1).text, QStringLiteral("Writing completed!"));
    // The table was stored before the write, and the radio holds the channel.
    ChannelTable inRadio;
    inRadio.LoadChannelTable(radio.image());
    QCOMPARE(inRadio.cell(4, ChannelTable::RxFreqColumn), QStringLiteral("146.52000"));
    QCOMPARE(inRadio.cell(4, ChannelTable::NameColumn), QStringLiteral("SIMPL"));
    QCOMPARE(program.state.CloneDirection, quint8(1));
}

void tst_frmClone::confirmationCancelled_data()
{
    QTest::addColumn<QString>("tool");
    QTest::newRow("read") << "miRead";
    QTest::newRow("write") << "miWrite";
}

void tst_frmClone::confirmationCancelled()
{
    QFETCH(QString, tool);
    RadioEmulator radio(unpaced());
    QVERIFY(radio.start());
    mapPort(radio.devicePath());
    Program program(m_settings);
    const MemoryImage before = program.image;
    program.prompter.answers.enqueue(QMessageBox::Cancel);
    click(program, "miClone", qPrintable(tool));
    QCOMPARE(program.prompter.messages.size(), 1);
    QVERIFY(radio.receivedFrames().isEmpty());
    QCOMPARE(program.image.toByteArray(), before.toByteArray());
}

void tst_frmClone::portThatCannotOpen()
{
    mapPort(m_dir.filePath("no-such-device"));
    Program program(m_settings);
    program.prompter.answers.enqueue(QMessageBox::Ok);
    click(program, "miClone", "miRead");
    QCOMPARE(program.prompter.messages.size(), 2);
    const Prompter::Message &error = program.prompter.messages.at(1);
    QCOMPARE(error.text, QStringLiteral("Cannot Open Communication Port."));
    QCOMPARE(error.icon, QMessageBox::Critical);
    QCOMPARE(error.buttons, QMessageBox::Ok);
    QVERIFY2(error.detail.contains("no-such-device"), qPrintable(error.detail));
}

void tst_frmClone::invalidIdentSetting()
{
    RadioEmulator radio(unpaced());
    QVERIFY(radio.start());
    mapPort(radio.devicePath(), QStringLiteral("ABC"));
    Program program(m_settings);
    program.prompter.answers.enqueue(QMessageBox::Ok);
    click(program, "miClone", "miRead");
    QCOMPARE(program.prompter.messages.size(), 2);
    QCOMPARE(program.prompter.messages.at(1).text,
             QStringLiteral("The radio identification in the settings file is not valid."));
    QVERIFY(program.prompter.messages.at(1).detail.contains("CloneIdent"));
    QVERIFY(radio.receivedFrames().isEmpty());
}

void tst_frmClone::radioThatDoesNotAnswer()
{
    RadioEmulator radio(unpaced());
    QVERIFY(radio.start());
    radio.setReplyFilter([](const QByteArray &, const QByteArray &) { return QByteArray(); });
    mapPort(radio.devicePath());
    Program program(m_settings);
    const MemoryImage before = program.image;
    program.prompter.answers.enqueue(QMessageBox::Ok);
    program.prompter.answers.enqueue(QMessageBox::Cancel);

    click(program, "miClone", "miRead");

    QCOMPARE(program.prompter.messages.size(), 2);
    const Prompter::Message &question = program.prompter.messages.at(1);
    QCOMPARE(question.text, QStringLiteral("Check Connection. Retry or Cancel?"));
    QCOMPARE(question.title, QStringLiteral("Error"));
    QCOMPARE(question.icon, QMessageBox::Critical);
    QCOMPARE(question.buttons, QMessageBox::Retry | QMessageBox::Cancel);
    QTRY_COMPARE(radio.receivedFrames().size(), 9);
    QCOMPARE(radio.receivedFrames().last(), QByteArray("E"));
    QCOMPARE(program.image.toByteArray(), before.toByteArray());
}

QTEST_MAIN(tst_frmClone)
#include "tst_frmClone.moc"
