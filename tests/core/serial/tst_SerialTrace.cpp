/*
 * Checks the text log that a SerialTrace keeps of serial traffic: what is appended while sessions
 * run, and how opening fails. One test runs two sessions on the same file and reads it back during
 * each; the other two give paths that must be refused, and look at the message and the state the
 * object is left in.
 */
#include "TestSupport.h"
#include "core/serial/SerialTrace.h"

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
    void sessionsAreAppended();
    void fileThatCannotBeOpened();
    void fifoWithoutReaderIsRefused();
};

// Each session starts with its header; lines carry the time, the direction and the bytes.
void tst_SerialTrace::sessionsAreAppended()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("trace.txt");
    QVERIFY(writeFile(path, "earlier\n"));
    // Each turn makes a new trace, so the second open() must keep what is there. One line existed
    // before and a session adds four (header, frame, reply, note): 5 lines, then 9.
    for (const QString &command : {QStringLiteral("read"), QStringLiteral("write")}) {
        SerialTrace trace;
        QVERIFY(trace.open(path, command, QStringLiteral("/dev/ttyUSB0")));
        QCOMPARE(trace.path(), path);
        trace.frame(SerialTrace::Direction::Sent, QByteArray::fromHex("520EA000"));
        // The last argument does not show up in the line expected for this call, which is "< 06
        // FF".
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
    // The time is right-aligned in seven columns, which puts " ms " at index 7: a time of 12 is
    // written as five blanks, then 12.
    const QRegularExpression line(R"(^ {0,6}\d{1,7} ms ([<>!]) (.*)$)");
    const QStringList expected{"> 52 0E A0 00", "< 06 FF", "! no whole reply in time (0 of 18 bytes)"};
    for (int i = 0; i < 3; ++i) {
        const QRegularExpressionMatch match = line.match(lines.at(2 + i));
        QVERIFY2(match.hasMatch() && lines.at(2 + i).indexOf(" ms ") == 7, qPrintable(lines.at(2 + i)));
        QCOMPARE(match.captured(1) + u' ' + match.captured(2), expected.at(i));
    }
}

void tst_SerialTrace::fileThatCannotBeOpened()
{
    QTemporaryDir dir;
    SerialTrace trace;
    QString why;
    // The folder "missing" does not exist, and open() must fail rather than make it.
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
    QVERIFY(fifo.made());
    SerialTrace trace;
    QString why;
    QVERIFY(!trace.open(path, "read", "/dev/ttyS0", &why));
    // The message starts with the path, so it can be shown to the user as it is.
    QCOMPARE(why, path + ": not a regular file: nothing is written to it");
    QVERIFY(!trace.isOpen());
    QVERIFY(fifo.isStill());
#else
    QSKIP("FIFOs are Unix files");
#endif
}

QTEST_GUILESS_MAIN(tst_SerialTrace)
#include "tst_SerialTrace.moc"
