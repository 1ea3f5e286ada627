/*
 * Checks how LinkSettings reads the verify switch, the trace file path and the clone
 * identification from an INI file, and how it writes the switch back. Each case works in a
 * temporary folder of its own, so no settings of the machine are touched.
 */
#include "TestSupport.h"
#include "core/serial/LinkSettings.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vx48;
using namespace vx48::test;

class tst_LinkSettings : public QObject
{
    Q_OBJECT

private slots:
    void verifyAfterWrite_data();
    void verifyAfterWrite();
    void verifyAfterWriteIsKept();
    void traceFile_data();
    void traceFile();
};

void tst_LinkSettings::verifyAfterWrite_data()
{
    QTest::addColumn<QByteArray>("file"); // the settings file; empty: none
    QTest::addColumn<bool>("verify");
    QTest::newRow("no file") << QByteArray() << false;
    // The group exists without the key, so the default of false has to come from the missing key
    // and not from a missing file.
    QTest::newRow("not set") << QByteArray("[Radio]\nCloneIdent=PROG48\n") << false;
    QTest::newRow("true") << QByteArray("[Radio]\nVerifyAfterWrite=true\n") << true;
    QTest::newRow("TRUE") << QByteArray("[Radio]\nVerifyAfterWrite=TRUE\n") << true;
    QTest::newRow("1") << QByteArray("[Radio]\nVerifyAfterWrite=1\n") << true;
    QTest::newRow("false") << QByteArray("[Radio]\nVerifyAfterWrite=false\n") << false;
    QTest::newRow("nonsense") << QByteArray("[Radio]\nVerifyAfterWrite=perhaps\n") << false;
    // An unquoted comma makes QSettings read a list of strings. It counts as false although its
    // first entry is true.
    QTest::newRow("a list") << QByteArray("[Radio]\nVerifyAfterWrite=true,false\n") << false;
}

void tst_LinkSettings::verifyAfterWrite()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, verify);
    QTemporaryDir dir;
    const QString path = dir.filePath("vx48.ini");
    // For an empty row the file is not created at all, so the path names nothing.
    if (!file.isEmpty())
        QVERIFY(writeFile(path, file));
    QCOMPARE(LinkSettings::verifyAfterWrite(path), verify);
}

// Written and read back; the other settings of the file stay.
void tst_LinkSettings::verifyAfterWriteIsKept()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config/vx48/vx48.ini"); // folders made on the way
    // Switches both ways, so the first round creates the file and the later ones must replace an
    // existing value.
    for (const bool verify : {true, false, true}) {
        QVERIFY(LinkSettings::setVerifyAfterWrite(path, verify));
        QCOMPARE(LinkSettings::verifyAfterWrite(path), verify);
    }
    QVERIFY(writeFile(dir.filePath("other.ini"), "[Radio]\nCloneIdent=ABCDEF\n"));
    QVERIFY(LinkSettings::setVerifyAfterWrite(dir.filePath("other.ini"), true));
    QCOMPARE(LinkSettings::cloneIdent(dir.filePath("other.ini")), QByteArray("ABCDEF"));
    // A regular file stands where the folder would have to be, so the folder cannot be made and
    // the failure must be returned.
    QVERIFY(writeFile(dir.filePath("file"), "not a folder"));
    QVERIFY(!LinkSettings::setVerifyAfterWrite(dir.filePath("file/vx48.ini"), true));
}

void tst_LinkSettings::traceFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("trace");
    QTest::newRow("no file") << QByteArray() << QString();
    QTest::newRow("not set") << QByteArray("[Diagnostics]\n") << QString();
    QTest::newRow("empty") << QByteArray("[Diagnostics]\nTraceFile=\n") << QString();
    QTest::newRow("a path") << QByteArray("[Diagnostics]\nTraceFile=/tmp/vx48 trace.txt\n") << "/tmp/vx48 trace.txt";
    // The comma splits this value too, but here the path must come back whole, the same as in the
    // quoted form.
    QTest::newRow("a comma in it") << QByteArray("[Diagnostics]\nTraceFile=/tmp/a,b.txt\n") << "/tmp/a,b.txt";
    QTest::newRow("quoted") << QByteArray("[Diagnostics]\nTraceFile=\"/tmp/a,b.txt\"\n") << "/tmp/a,b.txt";
}

void tst_LinkSettings::traceFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, trace);
    QTemporaryDir dir;
    const QString path = dir.filePath("vx48.ini");
    if (!file.isEmpty())
        QVERIFY(writeFile(path, file));
    QCOMPARE(LinkSettings::traceFile(path), trace);
}

QTEST_GUILESS_MAIN(tst_LinkSettings)
#include "tst_LinkSettings.moc"
