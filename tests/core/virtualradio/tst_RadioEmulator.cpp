/*
 * Tests a virtual radio by talking to it through its serial device as a program would, and by
 * looking at its memory directly. A test starts the radio, opens the port, sends raw frames and
 * compares the reply bytes, the recorded frames and the resulting image. Most exchanges go through
 * one helper that adds a final identification, whose 18-byte reply marks where the output ends.
 * That extra identification also leaves a clone session open, which some tests use for a second
 * exchange. Timing is switched off except in the last test, which measures paced replies against
 * the line's byte time.
 */
#include "TestSupport.h"
#include "core/image/MemoryImage.h"
#include "core/virtualradio/RadioEmulator.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

using namespace vx48;
using namespace vx48::test;

// Lets BandLimits be stored in a test data column and fetched again; the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(BandLimits)

namespace {

// An upper limit only: the waits end as soon as their condition holds, so a passing test does not
// take this long.
constexpr int WaitMs = 10'000;
const QByteArray Ident = "PROG48";
const QByteArray Done = "DONE";
const QByteArray Abort = "E";
// Stands for the identification reply in test tables.
const QByteArray IdentReply = "<identification reply>";

// Options for tests that look at content and not at timing.
RadioEmulator::Options unpaced()
{
    RadioEmulator::Options options;
    options.paced = false;
    return options;
}

QByteArray readRequest(quint16 address, quint8 length)
{
    // The result is a frame of 4 bytes without data: the command letter, the length and a two-byte
    // address.
    return requestHeader('R', length, address);
}

QByteArray writeFrame(quint16 address, const QByteArray &data)
{
    // The length in the header is taken from the data, so the two agree; 16 bytes of data make a
    // frame of 20 bytes.
    return requestHeader('W', int(data.size()), address) + data;
}

QByteArray ack()
{
    return QByteArray(1, '\x06');
}

// The parts of an identification reply the program relies on: the acknowledge byte, the length
// and the four band values.
struct DecodedIdent
{
    bool ok = false;
    BandLimits bands = RadioEmulator::DefaultBands;
};

// Returns ok = false for any reply that is not 18 bytes long or does not start with the
// acknowledge byte; the bands then hold their defaults and mean nothing.
DecodedIdent decodeIdentReply(const QByteArray &reply)
{
    // Joins two bytes, high byte first: 0x0F 0xA0 gives 0x0FA0 = 4000. The casts to quint8 keep a
    // byte above 0x7F from being sign-extended where char is signed. No bounds are checked here,
    // so it may be called only after the size check below.
    const auto value = [&reply](int offset) { return quint16(quint8(reply[offset]) << 8 | quint8(reply[offset + 1])); };
    if (reply.size() != 18 || reply[0] != '\x06')
        return {};
    return {true, BandLimits::fromTenthsOfMHz(value(10), value(12), value(14), value(16))};
}

// The image address of a radio address in the clone area; nullopt outside it.
std::optional<int> imageAddressOf(int radioAddress)
{
    // Takes an int and not a quint16, so that an address counted past 0xFFFF falls outside both
    // areas instead of wrapping to 0.
    if (radioAddress >= 0xA000 && radioAddress <= 0xAEFF)
        return radioAddress - 0xA000;
    // The second area follows the first without a gap in the image: 0xB210 becomes 0xF00, 0xB220
    // becomes 0xF10 and the last byte, 0xB26F, becomes 0xF5F.
    if (radioAddress >= 0xB210 && radioAddress <= 0xB26F)
        return radioAddress - 0xB210 + 0xF00;
    return std::nullopt;
}

// What a radio loaded with image holds at address..address + length - 1 (erased outside the clone area).
QByteArray radioBytes(const MemoryImage &image, int address, int length)
{
    QByteArray bytes;
    for (int radioAddress = address; radioAddress < address + length; ++radioAddress) {
        // Mapped byte by byte, because a range may cross the edge of an area: 0x20 bytes from
        // 0xAEF0 are 16 image bytes followed by 16 times 0xFF.
        const auto imageAddress = imageAddressOf(radioAddress);
        bytes.append(char(imageAddress ? image.byte(*imageAddress) : 0xFF));
    }
    return bytes;
}

QByteArray filled(int size, char value)
{
    return QByteArray(size, value);
}

} // namespace

// Tests that need only the memory build a radio of their own; the others use the two members,
// which stay null until startRadio() or the test itself fills them.
class tst_RadioEmulator : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this after each test row, also when a check has left the test early.
    void cleanup();

    void loadImageMapsCloneArea_data();
    void loadImageMapsCloneArea();
    void imageOfFreshRadioIsErased();

    void identificationReportsBands_data();
    void identificationReportsBands();
    void readReturnsRadioMemory_data();
    void readReturnsRadioMemory();
    void writeStoresInRadioMemory_data();
    void writeStoresInRadioMemory();
    void framesAreParsed_data();
    void framesAreParsed();
    void sessionEndHasNoReply_data();
    void sessionEndHasNoReply();
    void replyFilterChangesReply_data();
    void replyFilterChangesReply();
    void writeFilterChangesWhatIsStored_data();
    void writeFilterChangesWhatIsStored();
    void reopenedPortIsServed();

    void testModeIsServed_data();
    void testModeIsServed();

    void pacedReplyTakesLineTime_data();
    void pacedReplyTakesLineTime();

private:
    bool startRadio(const RadioEmulator::Options &options = unpaced());
    bool openPort(QSerialPort::StopBits stopBits = QSerialPort::OneStop);
    void writeChunks(const QList<QByteArray> &chunks);
    QByteArray receive(qsizetype count);
    QByteArray repliesTo(const QList<QByteArray> &chunks, qsizetype expectedLength);

    // Declared before the port, so that the port is destroyed first should both still exist at the
    // end.
    std::unique_ptr<RadioEmulator> m_radio;
    std::unique_ptr<QSerialPort> m_port;
};

void tst_RadioEmulator::cleanup()
{
    // The port goes first because it has the radio's device open.
    m_port.reset();
    m_radio.reset();
}

bool tst_RadioEmulator::startRadio(const RadioEmulator::Options &options)
{
    m_radio = std::make_unique<RadioEmulator>(options);
    QString why;
    // After a failed start the radio object stays in m_radio until cleanup(); callers wrap this
    // method in QVERIFY so that they stop there.
    if (!m_radio->start(&why)) {
        qWarning("cannot start the virtual radio: %s", qPrintable(why));
        return false;
    }
    return openPort();
}

// Opens the radio's device as the program does: 2400,N,8,1 without flow control. On a
// pseudo-terminal the modem-line calls fail with UnsupportedOperationError, which is no failure.
bool tst_RadioEmulator::openPort(QSerialPort::StopBits stopBits)
{
    // A new port object replaces the former one, so the method can also be called again while the
    // same radio runs.
    m_port = std::make_unique<QSerialPort>(m_radio->devicePath());
    if (!m_port->open(QIODevice::ReadWrite)) {
        qWarning("cannot open %s: %s", qPrintable(m_radio->devicePath()), qPrintable(m_port->errorString()));
        return false;
    }
    // The chain stops at the first setting that is refused, so the error read below belongs to
    // that one.
    const bool set = m_port->setBaudRate(QSerialPort::Baud2400) && m_port->setDataBits(QSerialPort::Data8)
        && m_port->setParity(QSerialPort::NoParity) && m_port->setStopBits(stopBits)
        && m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!set && m_port->error() != QSerialPort::UnsupportedOperationError) {
        qWarning("cannot set up %s: %s", qPrintable(m_radio->devicePath()), qPrintable(m_port->errorString()));
        return false;
    }
    // Drops an error that was let through above, so that it does not linger on the port.
    m_port->clearError();
    return true;
}

// Writes each chunk on its own and gives the radio time to take it before the next one, so that
// a frame split over chunks reaches the radio in pieces.
void tst_RadioEmulator::writeChunks(const QList<QByteArray> &chunks)
{
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        m_port->write(chunks[i]);
        // write() only fills the port's buffer; qWaitFor() runs the event loop, which sends it.
        [[maybe_unused]] const bool sent = QTest::qWaitFor([this] { return m_port->bytesToWrite() == 0; }, WaitMs);
        // No pause follows the last chunk, since the caller starts to receive then.
        if (i + 1 < chunks.size())
            QTest::qWait(50);
    }
}

// Everything received until count bytes have arrived (fewer when they do not come in time).
QByteArray tst_RadioEmulator::receive(qsizetype count)
{
    QByteArray received;
    // The condition itself collects the bytes, so whatever arrived before a timeout is still
    // returned and shows in the caller's comparison.
    [[maybe_unused]] const bool arrived = QTest::qWaitFor(
        [this, &received, count] {
            received += m_port->readAll();
            return received.size() >= count;
        },
        WaitMs);
    // The last readAll() takes what came beyond count, so surplus bytes can show up in the
    // callers' size checks.
    return received + m_port->readAll();
}

// The replies to the chunks, followed by the reply to an identification sent after them: since
// replies come in order, a missing, extra or longer reply shows before that last one.
QByteArray tst_RadioEmulator::repliesTo(const QList<QByteArray> &chunks, qsizetype expectedLength)
{
    writeChunks(chunks);
    writeChunks({Ident});
    // The length passed in must leave out the added identification: for a read of 14 bytes after
    // an identification the caller passes 18 + 15 = 33 and gets 51 bytes back.
    return receive(expectedLength + 18);
}

void tst_RadioEmulator::loadImageMapsCloneArea_data()
{
    QTest::addColumn<int>("radioAddress");
    QTest::addColumn<int>("imageAddress"); // -1: outside the clone area
    // The rows sit on both sides of each edge of the two areas, where an off-by-one error in the
    // mapping would show.
    QTest::newRow("below the first area") << 0x9FFF << -1;
    QTest::newRow("first byte") << 0xA000 << 0x000;
    QTest::newRow("channel record 19") << 0xA200 << 0x200;
    QTest::newRow("settings") << 0xAE90 << 0xE90;
    QTest::newRow("last byte of the first area") << 0xAEFF << 0xEFF;
    QTest::newRow("after the first area") << 0xAF00 << -1;
    QTest::newRow("before the second area") << 0xB20F << -1;
    QTest::newRow("second area") << 0xB210 << 0xF00;
    QTest::newRow("last byte of the second area") << 0xB26F << 0xF5F;
    QTest::newRow("after the second area") << 0xB270 << -1;
}

void tst_RadioEmulator::loadImageMapsCloneArea()
{
    QFETCH(int, radioAddress);
    QFETCH(int, imageAddress);
    const MemoryImage loaded = randomImage(7);
    RadioEmulator radio(unpaced());
    radio.loadImage(loaded);

    // An address outside the clone area must read as erased even though an image has been loaded.
    const quint8 expected = imageAddress >= 0 ? loaded.byte(imageAddress) : 0xFF;
    QCOMPARE(radio.radioByte(quint16(radioAddress)), expected);
    // The way back is checked too: image() has to place the byte where loadImage() took it from.
    if (imageAddress >= 0)
        QCOMPARE(radio.image().byte(imageAddress), loaded.byte(imageAddress));
}

void tst_RadioEmulator::imageOfFreshRadioIsErased()
{
    const MemoryImage loaded = randomImage(11);
    RadioEmulator radio(unpaced());
    // Compared before loading, while the radio's memory is still untouched.
    QCOMPARE(radio.image(), MemoryImage());

    // Only the mapped part of an image survives a round trip through the radio.
    radio.loadImage(loaded);
    MemoryImage expected = loaded;
    // The second area ends at image address 0xF5F, so 0xF60 is the first one without a radio
    // address and comes back as 0xFF.
    for (int address = 0xF60; address < MemoryImage::Size; ++address)
        expected.setByte(address, 0xFF);
    // Compared as hex text, so that a failure prints readable bytes.
    QCOMPARE(radio.image().toByteArray().toHex(), expected.toByteArray().toHex());
}

void tst_RadioEmulator::identificationReportsBands_data()
{
    QTest::addColumn<QByteArray>("ident");
    QTest::addColumn<BandLimits>("bands");
    QTest::newRow("default") << Ident << RadioEmulator::DefaultBands;
    // 0 and 65535 are the ends of the 16-bit range. 0x1234 and 0xABCD have two different bytes
    // each, so a swapped order would show, as 0x3412 for the first.
    QTest::newRow("extremes") << QByteArray("Ab 9~!") << BandLimits::fromTenthsOfMHz(0, 65535, 0x1234, 0xABCD);
    QTest::newRow("UHF only") << QByteArray("UHF480") << BandLimits::fromTenthsOfMHz(4000, 4800, 4000, 4800);
}

void tst_RadioEmulator::identificationReportsBands()
{
    QFETCH(QByteArray, ident);
    QFETCH(BandLimits, bands);
    RadioEmulator::Options options = unpaced();
    options.cloneIdent = ident;
    options.bands = bands;
    QVERIFY(startRadio(options));
    QVERIFY(QFileInfo(m_radio->devicePath()).exists());
    // The spy has to exist before the first byte is sent, or it could miss a frame.
    QSignalSpy frames(m_radio.get(), &RadioEmulator::frameReceived);

    // Another identification is not answered; this radio's own is.
    m_port->write(ident == Ident ? QByteArray("OTHER1") : Ident);
    // Sent right after the foreign identification, which must leave no trace: the list of frames
    // and the signal count below allow for this one alone.
    m_port->write(ident);
    const QByteArray reply = receive(18);

    const DecodedIdent decoded = decodeIdentReply(reply);
    QVERIFY2(decoded.ok, reply.toHex().constData());
    QCOMPARE(decoded.bands.band1Low, bands.band1Low);
    QCOMPARE(decoded.bands.band1High, bands.band1High);
    QCOMPARE(decoded.bands.band2Low, bands.band2Low);
    QCOMPARE(decoded.bands.band2High, bands.band2High);
    QCOMPARE(m_radio->receivedFrames(), QList<QByteArray>{ident});
    QCOMPARE(frames.count(), 1);
    QCOMPARE(frames.at(0).at(0).toByteArray(), ident);
}

// The length travels in one byte, so the rows range from 0 to 0xFF.
void tst_RadioEmulator::readReturnsRadioMemory_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("length");
    QTest::newRow("channel 1") << 0xA000 << 0x0E;
    QTest::newRow("channel 20") << 0xA20E << 0x0E;
    QTest::newRow("settings") << 0xAE90 << 0x10;
    QTest::newRow("read-only settings") << 0xAEB0 << 0x20;
    QTest::newRow("second area") << 0xB210 << 0x10;
    QTest::newRow("end of the second area") << 0xB260 << 0x10;
    QTest::newRow("across the end of the first area") << 0xAEF0 << 0x20;
    // The first 16 bytes, 0xB200 to 0xB20F, lie before the area and read as 0xFF; the other 16 are
    // image bytes 0xF00 to 0xF0F.
    QTest::newRow("across the start of the second area") << 0xB200 << 0x20;
    QTest::newRow("outside the clone area") << 0x0000 << 0x04;
    // The last address that can be read: one byte from 0xFFFF ends exactly at the end of the
    // address space.
    QTest::newRow("last byte of the address space") << 0xFFFF << 0x01;
    QTest::newRow("longest read") << 0xA100 << 0xFF;
    // A length of 0 is still answered, with the acknowledge byte alone.
    QTest::newRow("empty read") << 0xA000 << 0x00;
}

void tst_RadioEmulator::readReturnsRadioMemory()
{
    QFETCH(int, address);
    QFETCH(int, length);
    QVERIFY(startRadio());
    // The address serves as the seed, so rows with different addresses ask for different images.
    const MemoryImage loaded = randomImage(quint32(address));
    m_radio->loadImage(loaded);
    // Taken from the radio and not from the loaded image, because the part from 0xF60 on comes
    // back erased. It shows later that reading changes nothing.
    const MemoryImage before = m_radio->image();
    const QByteArray expected = ack() + radioBytes(loaded, address, length);

    const QByteArray replies = repliesTo({Ident + readRequest(quint16(address), quint8(length))}, 18 + expected.size());

    QCOMPARE(replies.mid(18, expected.size()).toHex(), expected.toHex());
    // The exact total also rules out surplus bytes, which the comparison of the middle part cannot
    // see.
    QCOMPARE(replies.size(), 18 + expected.size() + 18);
    QCOMPARE(m_radio->image(), before);
}

void tst_RadioEmulator::writeStoresInRadioMemory_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("page 0") << 0xA000 << QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");
    QTest::newRow("page 7 end") << 0xAEF0 << filled(16, '\x5A');
    QTest::newRow("settings") << 0xAE90 << filled(16, '\x01');
    // Neither the address nor the length has to be a multiple of 16.
    QTest::newRow("fixed bytes") << 0xAED3 << QByteArray::fromHex("090A1B");
    QTest::newRow("second area") << 0xB210 << filled(16, '\x42');
    // Eight bytes, 0xB268 to 0xB26F, land in the image; the other eight, from 0xB270 on, are kept
    // by the radio but are not part of the image.
    QTest::newRow("across the end of the second area") << 0xB268 << filled(16, '\x24');
    QTest::newRow("outside the clone area") << 0x1234 << filled(8, '\x00');
    // 0xFFF0 + 16 = 0x10000, so this write just fits into the address space.
    QTest::newRow("last bytes of the address space") << 0xFFF0 << filled(16, '\x33');
}

void tst_RadioEmulator::writeStoresInRadioMemory()
{
    QFETCH(int, address);
    QFETCH(QByteArray, data);
    QVERIFY(startRadio());
    const MemoryImage loaded = randomImage(3);
    m_radio->loadImage(loaded);
    MemoryImage expected = m_radio->image();
    // Works out the expected image separately from the radio: bytes of the write that have no
    // image address are left out.
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (const auto imageAddress = imageAddressOf(address + int(i)))
            expected.setByte(*imageAddress, quint8(data[i]));
    }

    const QByteArray replies = repliesTo({Ident + writeFrame(quint16(address), data)}, 18 + 1);

    QCOMPARE(replies.mid(18, 1).toHex(), ack().toHex());
    QCOMPARE(replies.size(), 18 + 1 + 18);
    // Comparing the whole image shows stray writes as well as missing ones.
    QCOMPARE(m_radio->image().toByteArray().toHex(), expected.toByteArray().toHex());
    // Asks the radio's memory itself, since bytes outside the clone area are stored too but do not
    // appear in image().
    for (qsizetype i = 0; i < data.size(); ++i)
        QCOMPARE(m_radio->radioByte(quint16(address + i)), quint8(data[i]));
    // The byte before the write must have kept its value, which is 0xFF where it lies outside the
    // clone area.
    QCOMPARE(m_radio->radioByte(quint16(address - 1)), quint8(radioBytes(loaded, address - 1, 1).at(0)));
}

void tst_RadioEmulator::framesAreParsed_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QList<QByteArray>>("frames"); // every complete frame, in order
    QTest::addColumn<QList<QByteArray>>("replies"); // IdentReply stands for the identification reply

    // The test loads randomImage(5) into the radio again, so the replies worked out here hold only
    // as long as both use the same seed.
    const MemoryImage image = randomImage(5);
    const QByteArray read = readRequest(0xA010, 4);
    const QByteArray readReply = ack() + radioBytes(image, 0xA010, 4);
    const QByteArray write = writeFrame(0xB220, filled(16, '\x11'));
    // 0xFFF8 + 0x10 = 0x10008 is 8 bytes too far. Such frames are recorded as complete, but they
    // get no reply.
    const QByteArray pastEndRead = readRequest(0xFFF8, 0x10);
    const QByteArray pastEndWrite = writeFrame(0xFFF8, filled(16, 'P'));
    using Bytes = QList<QByteArray>;

    QTest::newRow("identification") << Bytes{Ident} << Bytes{Ident} << Bytes{IdentReply};
    // The length is given because the text starts with a zero byte, which would otherwise end it.
    QTest::newRow("noise before the identification")
        << Bytes{QByteArray("\x00\xFFxyz", 5) + Ident} << Bytes{Ident} << Bytes{IdentReply};
    // P, PRO and PROG4 each break off at a P that begins the next try. A matcher that threw away
    // the byte that did not fit would miss the real identification.
    QTest::newRow("false starts of the identification")
        << Bytes{"PPROPROG4PROG48"} << Bytes{Ident} << Bytes{IdentReply};
    // Outside a session neither requests nor end marks count: they are missing from the frames as
    // well as from the replies.
    QTest::newRow("requests before the identification")
        << Bytes{read + write + Done + Abort + Ident} << Bytes{Ident} << Bytes{IdentReply};
    QTest::newRow("requests after the identification")
        << Bytes{Ident + read + write} << Bytes{Ident, read, write} << Bytes{IdentReply, readReply, ack()};
    // "DOx" starts like DONE and breaks off, which must not end the session; "q" stands directly
    // before the identification that the helper adds.
    QTest::newRow("noise between frames")
        << Bytes{Ident + QByteArray("\x00\x13zz", 4) + read + "\xAA" + write + "DOx" + "q"} << Bytes{Ident, read, write}
        << Bytes{IdentReply, readReply, ack()};
    // Identifying again needs no DONE before it: the radio answers and the session goes on.
    QTest::newRow("identification again in a session")
        << Bytes{Ident + read + Ident + read} << Bytes{Ident, read, Ident, read}
        << Bytes{IdentReply, readReply, IdentReply, readReply};
    QTest::newRow("requests after DONE need an identification")
        << Bytes{Ident + Done + read} << Bytes{Ident, Done} << Bytes{IdentReply};
    QTest::newRow("requests after the abort byte need an identification")
        << Bytes{Ident + Abort + read} << Bytes{Ident, Abort} << Bytes{IdentReply};
    QTest::newRow("identification in pieces") << Bytes{"PR", "OG4", "8"} << Bytes{Ident} << Bytes{IdentReply};
    // The read is cut after 1 and 3 of its 4 bytes. The write is cut after 3 bytes, inside its
    // header, and after 8 bytes, inside its data; the first chunk border is also no frame border.
    QTest::newRow("requests in pieces") << Bytes{Ident + read.left(1), read.mid(1, 2), read.mid(3) + write.left(3),
        write.mid(3, 5), write.mid(8)} << Bytes{Ident, read, write}
                                        << Bytes{IdentReply, readReply, ack()};
    QTest::newRow("DONE in pieces") << Bytes{Ident + "DO", "N", "E"} << Bytes{Ident, Done} << Bytes{IdentReply};
    // The refused write still has to be taken with its 16 data bytes; the normal read after it is
    // answered only if the parser is back at the start of a frame.
    QTest::newRow("requests past the end of the address space")
        << Bytes{Ident + pastEndRead + pastEndWrite + read} << Bytes{Ident, pastEndRead, pastEndWrite, read}
        << Bytes{IdentReply, readReply};
}

void tst_RadioEmulator::framesAreParsed()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QList<QByteArray>, frames);
    QFETCH(QList<QByteArray>, replies);
    QVERIFY(startRadio());
    m_radio->loadImage(randomImage(5));
    QSignalSpy signalled(m_radio.get(), &RadioEmulator::frameReceived);
    qsizetype expectedLength = 0;
    for (const QByteArray &reply : replies)
        expectedLength += reply == IdentReply ? 18 : reply.size();

    const QByteArray received = repliesTo(chunks, expectedLength);

    // The last reply answers the identification sent after the chunks.
    const QByteArray identReply = received.right(18);
    QVERIFY(decodeIdentReply(identReply).ok);
    QByteArray expected;
    // The identification reply is not spelled out in the table. The last one received is checked
    // for its form and then stands in for the earlier ones, so they must equal it byte by byte.
    for (const QByteArray &reply : replies)
        expected += reply == IdentReply ? identReply : reply;
    QCOMPARE(received.toHex(), (expected + identReply).toHex());
    // The added identification is a recorded frame of its own, hence one more than the row lists.
    QCOMPARE(m_radio->receivedFrames(), frames + QList<QByteArray>{Ident});
    QCOMPARE(signalled.count(), frames.size() + 1);
    for (qsizetype i = 0; i < frames.size(); ++i)
        QCOMPARE(signalled.at(i).at(0).toByteArray().toHex(), frames.at(i).toHex());
    // A write past the end of the address space stores nothing.
    for (int address = 0xFFF8; address <= 0xFFFF; ++address)
        QCOMPARE(m_radio->radioByte(quint16(address)), quint8(0xFF));
}

void tst_RadioEmulator::sessionEndHasNoReply_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("aborted");
    QTest::newRow("DONE") << Done << false;
    QTest::newRow("abort byte") << Abort << true;
}

void tst_RadioEmulator::sessionEndHasNoReply()
{
    QFETCH(QByteArray, frame);
    QFETCH(bool, aborted);
    QVERIFY(startRadio());
    QSignalSpy ended(m_radio.get(), &RadioEmulator::sessionEnded);

    const QByteArray replies = repliesTo({Ident + frame}, 18);

    // Exactly one end is expected, so neither the first identification nor the one sent after the
    // frame may count as the end of a session.
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.at(0).at(0).toBool(), aborted);
    // Only the two identifications are answered.
    QCOMPARE(replies.size(), 2 * 18);
    QCOMPARE(replies.left(18), replies.mid(18));
    // The outer parentheses keep the commas in the braces from being read as further macro
    // arguments.
    QCOMPARE(m_radio->receivedFrames(), (QList<QByteArray>{Ident, frame, Ident}));
}

void tst_RadioEmulator::replyFilterChangesReply_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("replyLength"); // of the filtered read reply
    QTest::newRow("dropped") << "drop" << 0;
    QTest::newRow("shortened") << "short" << 5;
    // Same length as the normal reply, 1 + 14 = 15 bytes; only the first byte differs.
    QTest::newRow("not acknowledged") << "nak" << 15;
}

void tst_RadioEmulator::replyFilterChangesReply()
{
    QFETCH(QString, change);
    QFETCH(int, replyLength);
    QVERIFY(startRadio());
    const MemoryImage loaded = randomImage(9);
    m_radio->loadImage(loaded);
    const QByteArray read = readRequest(0xA000, 14);
    const QByteArray normalReply = ack() + radioBytes(loaded, 0xA000, 14);
    QList<QByteArray> seenFrames;
    QList<QByteArray> seenReplies;
    // The filter holds references to this method's variables, so it may be called only while they
    // exist. It records every call, but changes the reply to the read request alone, so that the
    // identification replies still mark the end of the output.
    m_radio->setReplyFilter([&](const QByteArray &frame, const QByteArray &reply) {
        seenFrames.append(frame);
        seenReplies.append(reply);
        if (frame != read)
            return reply;
        if (change == u"drop")
            return QByteArray();
        if (change == u"short")
            return reply.left(5);
        return QByteArray(1, '\x15') + reply.mid(1);
    });
    // The expected reply is derived from the normal one and then checked against the length in the
    // table, so the two descriptions of a row cannot drift apart.
    QByteArray expected = normalReply;
    if (change == u"drop")
        expected.clear();
    else if (change == u"short")
        expected.truncate(5);
    else
        expected[0] = '\x15';
    QCOMPARE(expected.size(), replyLength);

    QByteArray replies = repliesTo({Ident + read}, 18 + replyLength);
    QCOMPARE(replies.mid(18, replyLength).toHex(), expected.toHex());
    QCOMPARE(replies.size(), 18 + replyLength + 18);
    // Identifications pass through the filter too, including the one that the helper adds.
    QCOMPARE(seenFrames, (QList<QByteArray>{Ident, read, Ident}));
    // The filter is given the reply as the radio built it, before any change.
    QCOMPARE(seenReplies.at(1).toHex(), normalReply.toHex());

    // Without the filter the radio answers normally again.
    m_radio->setReplyFilter({});
    // The read needs no identification of its own, because the one that ended the first exchange
    // has opened a session.
    replies = repliesTo({read}, normalReply.size());
    QCOMPARE(replies.left(normalReply.size()).toHex(), normalReply.toHex());
    QCOMPARE(replies.size(), normalReply.size() + 18);
}

void tst_RadioEmulator::writeFilterChangesWhatIsStored_data()
{
    QTest::addColumn<QByteArray>("applied"); // the frame the filter returns
    QTest::addColumn<QByteArray>("stored"); // what radio 0xA010..0xA013 holds then
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("a wrong byte") << writeFrame(0xA010, QByteArray::fromHex("0102FF04"))
                                  << QByteArray::fromHex("0102FF04") << ack();
    // The filter returns a frame with 3 data bytes for one with 4. Then nothing is stored, not
    // even the bytes that would fit, and no acknowledge byte is sent. No image was loaded, so the
    // four bytes still read 0xFF.
    QTest::newRow("another length") << writeFrame(0xA010, QByteArray::fromHex("010203")) << filled(4, '\xFF')
                                    << QByteArray();
}

// A write filter makes the radio store other bytes than it received: a read shows them, and the
// frames received stay as they came.
void tst_RadioEmulator::writeFilterChangesWhatIsStored()
{
    QFETCH(QByteArray, applied);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, reply);
    QVERIFY(startRadio());
    const QByteArray write = writeFrame(0xA010, QByteArray::fromHex("01020304"));
    // Other frames pass unchanged; the filter refers to local variables and is needed until the
    // last reply has been read.
    m_radio->setWriteFilter([&](const QByteArray &frame) { return frame == write ? applied : frame; });

    QByteArray replies = repliesTo({Ident + write}, 18 + reply.size());
    QCOMPARE(replies.mid(18, reply.size()).toHex(), reply.toHex());
    const QByteArray read = readRequest(0xA010, 4);
    // Works without an identification, since the one added above opened a session; 5 is the
    // acknowledge byte and 4 data bytes.
    replies = repliesTo({read}, 5);
    QCOMPARE(replies.left(5).toHex(), (ack() + stored).toHex());
    // The second frame is the write as it was sent, not the one that the filter returned.
    QCOMPARE(m_radio->receivedFrames(), (QList<QByteArray>{Ident, write, Ident, read, Ident}));
}

// The radio keeps its end of the line open: a program that closes the port and opens it again
// finds the radio still there.
void tst_RadioEmulator::reopenedPortIsServed()
{
    QVERIFY(startRadio());
    m_port->write(Ident);
    QCOMPARE(receive(18).size(), 18);
    m_port->close();
    QTest::qWait(100); // the radio sees the line with nobody on it

    QVERIFY(openPort());
    // No identification is sent before this read, so an answer also proves that the session
    // outlived the closed port. The radio has no image, hence two bytes of 0xFF after the
    // acknowledge byte.
    const QByteArray replies = repliesTo({readRequest(0xA000, 2)}, 3);
    QCOMPARE(replies.left(3).toHex(), QByteArray::fromHex("06FFFF").toHex());
    QCOMPARE(replies.size(), 3 + 18);
}

// Test mode, entered with its own identification; the clone identification sent after the
// chunks ends it. Tuning values are stored at 0xAEE2..0xAEF5 (A4's in two bytes).
void tst_RadioEmulator::testModeIsServed_data()
{
    // In these rows 0x54 reads a stored value, 0x41 sets a live one and 0x57 stores bytes at an
    // address. The code follows in the second byte of the first two; for 0x57 that byte is the
    // count of bytes to store.
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QList<QByteArray>>("replies"); // IdentReply stands for the identification reply
    QTest::addColumn<int>("liveCode"); // -1: none
    QTest::addColumn<int>("liveValue");
    QTest::addColumn<int>("storedAddress"); // -1: nothing stored
    QTest::addColumn<QByteArray>("storedBytes");

    const QByteArray enter = "TEST48";
    const MemoryImage image = randomImage(17);
    const auto stored = [&image](int address, int length) { return radioBytes(image, address, length); };
    const QByteArray done = "done";
    using Bytes = QList<QByteArray>;

    // The reply is 3 bytes long for either width: a one-byte value is followed by a zero, while
    // the A4 value in the next row fills both places.
    QTest::newRow("read A1") << Bytes{enter + QByteArray::fromHex("54000200")}
                             << Bytes{IdentReply, ack() + stored(0xAEE2, 1) + '\0'} << -1 << 0 << -1 << QByteArray();
    QTest::newRow("read A4 High 12.5") << Bytes{enter + QByteArray::fromHex("54060200")}
                                       << Bytes{IdentReply, ack() + stored(0xAEEC, 2)} << -1 << 0 << -1 << QByteArray();
    // The live value is not the plain number in the frame: 0x1A60 would be 6752, and 300 is
    // expected. Setting it does not touch the stored memory.
    QTest::newRow("set A4 High 12.5 to 300, leave live")
        << Bytes{enter + QByteArray::fromHex("41061A60") + done} << Bytes{IdentReply, ack(), ack()} << 6 << 300 << -1
        << QByteArray();
    // The count is 1, so only 4D is stored at 0xAEEE and the zero after it is not. There are three
    // replies for four frames: "done" and the store are acknowledged, DONE is not.
    QTest::newRow("store A5 Low 25") << Bytes{enter + done + QByteArray::fromHex("5701AEEE4D00") + Done}
                                     << Bytes{IdentReply, ack(), ack()} << -1 << 0 << 0xAEEE
                                     << QByteArray::fromHex("4D");
    QTest::newRow("store A4 Low 25") << Bytes{enter + done + QByteArray::fromHex("5702AEE63FE0") + Done}
                                     << Bytes{IdentReply, ack(), ack()} << -1 << 0 << 0xAEE6
                                     << QByteArray::fromHex("3FE0");
    QTest::newRow("in pieces") << Bytes{"TE", "ST48A", QByteArray::fromHex("0B"), QByteArray::fromHex("0700") + "do",
        "ne"} << Bytes{IdentReply, ack(), ack()}
                               << 11 << 7 << -1 << QByteArray();
    QTest::newRow("nothing before the identification")
        << Bytes{QByteArray::fromHex("54000200") + QByteArray::fromHex("41000100") + done} << Bytes{} << -1 << 0 << -1
        << QByteArray();
    // Unknown codes get no reply for reading or for setting, and the radio stays in test mode.
    QTest::newRow("codes the radio does not know")
        << Bytes{enter + QByteArray::fromHex("540F0200") + QByteArray::fromHex("41FF0000")} << Bytes{IdentReply} << -1
        << 0 << -1 << QByteArray();
    // The read after DONE is ignored, so the identification reply is the only one.
    QTest::newRow("DONE ends test mode") << Bytes{enter + Done + QByteArray::fromHex("54000200")} << Bytes{IdentReply}
                                         << -1 << 0 << -1 << QByteArray();
}

void tst_RadioEmulator::testModeIsServed()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QList<QByteArray>, replies);
    QFETCH(int, liveCode);
    QFETCH(int, liveValue);
    QFETCH(int, storedAddress);
    QFETCH(QByteArray, storedBytes);
    QVERIFY(startRadio());
    m_radio->loadImage(randomImage(17));
    const MemoryImage before = m_radio->image();
    qsizetype expectedLength = 0;
    for (const QByteArray &reply : replies)
        expectedLength += reply == IdentReply ? 18 : reply.size();

    // Watches from before the first chunk, because the check of the mode below depends on whether
    // a session has ended.
    QSignalSpy ended(m_radio.get(), &RadioEmulator::sessionEnded);
    writeChunks(chunks);
    QByteArray received = receive(expectedLength);
    QTest::qWait(20); // the radio takes what came after the last reply
    // Test mode must be on if it was entered and not ended. "read A1" expects true, the rows with
    // DONE expect false because of the signal, and the row without an identification expects false
    // because it has no replies.
    QCOMPARE(m_radio->inTestMode(), ended.isEmpty() && !replies.isEmpty());
    if (liveCode >= 0)
        QCOMPARE(m_radio->liveTuningValue(liveCode), std::optional(liveValue));
    // The clone identification switches protocols, and its reply shows that nothing else came.
    received += repliesTo({}, 0);
    QVERIFY(!m_radio->inTestMode());

    QByteArray expected;
    // The reply to the test identification is taken from the first 18 bytes received and not from
    // the last 18, which answer the clone identification.
    for (const QByteArray &reply : replies)
        expected += reply == IdentReply ? received.left(18) : reply;
    QCOMPARE(received.toHex(), (expected + received.right(18)).toHex());
    QVERIFY(decodeIdentReply(received.right(18)).ok);
    // Only a store changes the memory, and only its own bytes.
    MemoryImage expectedImage = before;
    // Subtracting 0xA000 is enough because the stored addresses lie in the first area: 0xAEEE
    // gives 0xEEE. Rows that store nothing have no bytes, so their address of -1 is not used.
    for (qsizetype i = 0; i < storedBytes.size(); ++i)
        expectedImage.setByte(storedAddress - 0xA000 + int(i), quint8(storedBytes[i]));
    QCOMPARE(m_radio->image().toByteArray().toHex(), expectedImage.toByteArray().toHex());
}

void tst_RadioEmulator::pacedReplyTakesLineTime_data()
{
    QTest::addColumn<QByteArray>("setup"); // an identification answered before the measurement
    QTest::addColumn<QByteArray>("frames"); // sent at once, measured until all replies arrived
    QTest::addColumn<int>("replyLength");
    QTest::addColumn<int>("lineBytes"); // bytes that cross the line in that time at least
    QTest::addColumn<bool>("twoStopBits"); // 11 bits a byte instead of 10
    QTest::addColumn<double>("pace"); // the share of the line's byte time

    const QByteArray read = readRequest(0xA000, 14);
    // 6 bytes out and 18 back are 24 bytes of 10 bits, 240 bits, which take 100 ms at 2400 baud.
    QTest::newRow("identification") << QByteArray() << Ident << 18 << 6 + 18 << false << 1.0;
    QTest::newRow("read of 14 bytes") << Ident << read << 15 << 4 + 15 << false << 1.0;
    QTest::newRow("write of 16 bytes") << Ident << writeFrame(0xA000, filled(16, 0)) << 1 << 20 + 1 << false << 1.0;
    // Replies leave one after the other: the second starts when the first has gone.
    QTest::newRow("two frames at once") << QByteArray() << Ident + read << 18 + 15 << 6 + 18 + 15 << false << 1.0;
    // The same 24 bytes at 11 bits each take 110 ms.
    QTest::newRow("test mode at 8N2") << QByteArray() << QByteArray("TEST48") << 18 << 6 + 18 << true << 1.0;
    // 39 bytes of 10 bits take 162.5 ms at full length and 32.5 ms at a fifth of it. The 4 bytes
    // of the read request are not counted, as they can cross the line while the first reply is on
    // its way.
    QTest::newRow("two frames at a fifth of the time")
        << QByteArray() << Ident + read << 18 + 15 << 6 + 18 + 15 << false << 0.2;
}

// Paced replies leave byte by byte: the program sees the first bytes before the last.
void tst_RadioEmulator::pacedReplyTakesLineTime()
{
    QFETCH(QByteArray, setup);
    QFETCH(QByteArray, frames);
    QFETCH(int, replyLength);
    QFETCH(int, lineBytes);
    QFETCH(bool, twoStopBits);
    QFETCH(double, pace);
    RadioEmulator::Options options;
    options.paced = true;
    options.baudRate = 2400;
    options.pace = pace;
    // Built here and not by startRadio(), which would open the port with one stop bit only.
    m_radio = std::make_unique<RadioEmulator>(options);
    QVERIFY(m_radio->start());
    QVERIFY(openPort(twoStopBits ? QSerialPort::TwoStop : QSerialPort::OneStop));
    const MemoryImage loaded = randomImage(13);
    m_radio->loadImage(loaded);
    // This identification is answered in full before the clock starts, so its time does not count.
    if (!setup.isEmpty()) {
        m_port->write(setup);
        QCOMPARE(receive(18).size(), 18);
    }

    QElapsedTimer clock;
    // Started before the write, because the line time includes the bytes of the request.
    clock.start();
    m_port->write(frames);
    QByteArray replies;
    int pieces = 0;
    // The count of bytes is checked below.
    [[maybe_unused]] const bool arrived = QTest::qWaitFor(
        [&] {
            const QByteArray piece = m_port->readAll();
            // Counts the reads that brought something; more than one means that the reply did not
            // arrive as a whole.
            pieces += piece.isEmpty() ? 0 : 1;
            replies += piece;
            return replies.size() >= replyLength;
        },
        WaitMs);
    // Read before the checks, so that their own time is not measured.
    const qint64 elapsedNs = clock.nsecsElapsed();

    QCOMPARE(replies.size(), replyLength);
    // A reply of one byte cannot be split, so the write row is exempt.
    QVERIFY2(replyLength == 1 || pieces > 1, "the reply came in one piece");
    // The read reply is the last one in these rows, so its 15 bytes are the end of what was
    // received.
    if (frames.endsWith(readRequest(0xA000, 14)))
        QCOMPARE(replies.right(15).toHex(), (ack() + radioBytes(loaded, 0xA000, 14)).toHex());
    // 10 (or 11) bits a byte at 2400 baud, at the pace.
    const qint64 lineTimeNs = qint64(pace * double(qint64(lineBytes) * (twoStopBits ? 11 : 10) * 1'000'000'000 / 2400));
    // Only a lower limit is checked: a slow machine may take longer, up to the general wait limit,
    // but no reply may be complete before the line could have carried it.
    QVERIFY2(elapsedNs >= lineTimeNs,
        qPrintable(QStringLiteral("complete after %1 ns, line time %2 ns").arg(elapsedNs).arg(lineTimeNs)));
}

QTEST_GUILESS_MAIN(tst_RadioEmulator)
#include "tst_RadioEmulator.moc"
