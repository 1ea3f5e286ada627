/*
 * Checks the text a serial trace produces: which bytes appear as hex, which are masked, and how
 * the lines reach a file. The masking test calls the static frameText() and replyText() without
 * opening a trace, so it needs no file. The other tests open a SerialTrace on a path in a
 * temporary directory, then read the file back or check the reason given for a refusal. No serial
 * port is involved: the port name is just text for the header.
 */
#include "TestSupport.h"
#include "link/SerialTrace.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include "SpecialFile.h"
#endif

using namespace vx48;
using namespace vx48::test;

class tst_SerialTrace : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the slot ending in _data first, then its namesake once per row added there.
    void passwordMasked_data();
    void passwordMasked();
    void sessionsAreAppended();
    void fileThatCannotBeOpened();
    void fifoWithoutReaderIsRefused();
};

void tst_SerialTrace::passwordMasked_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("request"); // empty: bytes is a frame, else the reply to it
    QTest::addColumn<QString>("text");
    // The password is at radio 0xAEA2..0xAEA5.
    QTest::newRow("write frame of its row") << QByteArray::fromHex(
        "5710AEA0"
        "A1A2313233343536373839303132"
        "3334") << QByteArray() << "57 10 AE A0 A1 A2 ** ** ** ** 35 36 37 38 39 30 31 32 33 34";
    // The data of a write frame start at byte 4, so these three go to 0xAEA4..0xAEA6: two belong
    // to the password, and the 03 behind it stays readable.
    QTest::newRow("write frame over its end") << QByteArray::fromHex("5703AEA4"
                                                                     "010203")
                                              << QByteArray() << "57 03 AE A4 ** ** 03";
    QTest::newRow("write frame beside it")
        << QByteArray::fromHex("5710AE90"
                               "00112233445566778899AABBCCDDEEFF")
        << QByteArray() << "57 10 AE 90 00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF";
    // A reply holds no address. The request puts the byte after 06 at 0xAEA0, which makes reply
    // bytes 3..6 the password.
    QTest::newRow("reply to the read of its row")
        << QByteArray::fromHex("06"
                               "A1A2010203045556575859606162636465")
        << QByteArray::fromHex("5210AEA0") << "06 A1 A2 ** ** ** ** 55 56 57 58 59 60 61 62 63 64 65";
    // The same reply positions stay visible here, because this request starts at 0xA000.
    QTest::newRow("reply to another read")
        << QByteArray::fromHex("06"
                               "0102030405060708090A0B0C0D0E")
        << QByteArray::fromHex("520EA000") << "06 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E";
    // The range asked for covers the password, but the request carries just length and address, so
    // there is nothing to hide.
    QTest::newRow("read request") << QByteArray::fromHex("5210AEA0") << QByteArray() << "52 10 AE A0";
    // The test mode's frames lie elsewhere and are shown whole.
    QTest::newRow("test-mode store") << QByteArray::fromHex("5701AEEE4D00") << QByteArray() << "57 01 AE EE 4D 00";
    QTest::newRow("test-mode value") << QByteArray::fromHex("0620A0") << QByteArray::fromHex("54060200") << "06 20 A0";
}

void tst_SerialTrace::passwordMasked()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, request);
    QFETCH(QString, text);
    // frameText() finds the address in the bytes themselves; replyText() has to take it from the
    // request.
    QCOMPARE(request.isEmpty() ? SerialTrace::frameText(bytes) : SerialTrace::replyText(bytes, request), text);
}

// Each session starts with its header; lines carry the time, the direction and the bytes.
void tst_SerialTrace::sessionsAreAppended()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("trace.txt");
    // This line must survive, which shows that open() appends and does not truncate.
    QVERIFY(writeFile(path, "earlier\n"));
    // Each pass adds a header and three lines, so the file grows from 1 line to 5 and then to 9.
    // The trace is local to the pass, so the second session opens the file anew.
    for (const QString &command : {QStringLiteral("read"), QStringLiteral("write")}) {
        SerialTrace trace;
        QVERIFY(trace.open(path, command, QStringLiteral("/dev/ttyUSB0")));
        QCOMPARE(trace.path(), path);
        trace.frame(SerialTrace::Direction::Sent, QByteArray::fromHex("520EA000"));
        trace.reply(SerialTrace::Direction::Received, QByteArray::fromHex("06FF"), QByteArray::fromHex("5201A000"));
        trace.note(QStringLiteral("no whole reply in time (0 of 18 bytes)"));
        // Written as it happens, not when the trace closes.
        QCOMPARE(readFile(path).count('\n'), command == u"read" ? 5 : 9);
    }
    const QStringList lines = QString::fromUtf8(readFile(path)).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 9);
    QCOMPARE(lines.at(0), "earlier");
    const QRegularExpression header(R"(^# \d{4}-\d\d-\d\d \d\d:\d\d:\d\d (read|write), port /dev/ttyUSB0$)");
    QVERIFY2(header.match(lines.at(1)).hasMatch(), qPrintable(lines.at(1)));
    QVERIFY2(header.match(lines.at(5)).hasMatch(), qPrintable(lines.at(5)));
    const QRegularExpression line(R"(^ {0,6}\d{1,7} ms ([<>!]) (.*)$)");
    const QStringList expected{"> 52 0E A0 00", "< 06 FF", "! no whole reply in time (0 of 18 bytes)"};
    for (int i = 0; i < 3; ++i) {
        const QRegularExpressionMatch match = line.match(lines.at(2 + i));
        // The pattern alone would accept times of varying width. Finding " ms " at index 7 demands
        // a time padded to seven columns, such as six spaces and one digit.
        QVERIFY2(match.hasMatch() && lines.at(2 + i).indexOf(" ms ") == 7, qPrintable(lines.at(2 + i)));
        QCOMPARE(match.captured(1) + u' ' + match.captured(2), expected.at(i));
    }
}

void tst_SerialTrace::fileThatCannotBeOpened()
{
    QTemporaryDir dir;
    SerialTrace trace;
    QString why;
    // The parent directory does not exist, so the file cannot be created, and the message has to
    // say which path failed.
    QVERIFY(!trace.open(dir.filePath("missing/trace.txt"), "read", "/dev/ttyS0", &why));
    QVERIFY2(why.contains(dir.filePath("missing/trace.txt")), qPrintable(why));
    QVERIFY(!trace.isOpen());
    QCOMPARE(trace.path(), QString());
    trace.frame(SerialTrace::Direction::Sent, "DONE"); // goes nowhere, harms nothing
}

// Opening a FIFO that nobody reads for writing would wait for a reader forever: a trace is refused
// at once instead.
void tst_SerialTrace::fifoWithoutReaderIsRefused()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString path = dir.filePath("trace");
    SpecialFile fifo(path, SpecialFile::Kind::Fifo);
    // Without a FIFO in place, the checks below would say nothing about FIFOs.
    QVERIFY(fifo.made());
    SerialTrace trace;
    QString why;
    QVERIFY(!trace.open(path, "read", "/dev/ttyS0", &why));
    QCOMPARE(why, path + ": not a regular file: nothing is written to it");
    QVERIFY(!trace.isOpen());
    QVERIFY(fifo.isStill());
#else
    QSKIP("FIFOs are Unix files");
#endif
}

// No window system is needed. The .moc include has to stay because the Q_OBJECT class is defined
// in this source file.
QTEST_GUILESS_MAIN(tst_SerialTrace)
#include "tst_SerialTrace.moc"
