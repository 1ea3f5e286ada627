/*
 * Checks the way between a memory image and a Settings object: LoadSetData() reads positions and
 * texts out of the bytes, SaveSetData() writes them back. Many tests start from an image filled by
 * InitMemoryImage(), change a few bytes or members, save, and then look at the raw bytes as well
 * as at a second load. Random images show which bits a save must leave alone. The last tests walk
 * the field tables, so a field added there is checked for its texts, for bits of its own and for a
 * round trip without new code here.
 */
#include "core/settings/FunctionSettings.h"
#include "core/settings/SettingFields.h"

#include "TestSupport.h"
#include "core/image/MemoryImage.h"
#include "core/image/ToneCodes.h"
#include "core/settings/KeyAssignment.h"
#include "core/text/TextTable.h"

#include <QTest>

using namespace vx48;
using namespace vx48::FunctionSettings;

namespace {

// Known bytes to start from: 0xE1C, for example, holds 0f a0 ca, which loads as 400.02500.
MemoryImage freshImage()
{
    MemoryImage image;
    InitMemoryImage(image);
    return image;
}

// The list is headed by None, so position 0 means no tone.
int tone(const char *text)
{
    return tonePosition(ToneList(QStringLiteral("None")), QString::fromLatin1(text));
}

// Looks the step up in the English list. A text that is not in it gives -1, so the rows must spell
// steps as the list does: "12.5K", not "12.5".
int stepOf(const char *text)
{
    return int(items(fieldOf(&Vfo::step), 0).indexOf(QString::fromLatin1(text)));
}

QByteArray bytes(const MemoryImage &image, int address, int count)
{
    return image.toByteArray().mid(address, count);
}

// The bits that storing the settings may write, per address; every other bit must survive.
quint8 writableBits(int address)
{
    const auto inVfo = [address](int first) {
        // Offsets 0 to 2 of a VFO record hold the frequency, and 6 to 9 hold tones, power and the
        // like. Offsets 3 to 5 and those from 10 on must survive a save.
        const int k = address - first;
        return k >= 0 && k < RecordSize && (k <= 2 || (k >= 6 && k <= 9));
    };
    if (inVfo(0xE1C) || inVfo(0xE2A)) {
        // The two records start 14 bytes apart, so the remainder gives both the same offset as
        // long as RecordSize divides 14: 0xE1E and 0xE2C both come out as 2.
        const int k = (address - 0xE1C) % RecordSize;
        return k == 2 ? 0x7F : k == 8 ? 0x03 : 0xFF; // bit 7 of the fine byte and bits 2-7 of power carried
    }
    // These bytes lie outside the VFO records. 0xE9A must keep its bits 0 to 2 and 0xE9B its bits
    // 2 to 5; 0xE95 is written in full because it holds the squelch of both VFOs.
    switch (address) {
    case 0xE91:
        return 0x03;
    case 0xE95:
    case 0xE96:
    case 0xE98:
    case 0xE99:
        return 0xFF;
    case 0xE9A:
        return 0xF8;
    case 0xE9B:
        return 0xC3;
    default:
        break;
    }
    // 0xE9D to 0xEA1 is the message of five characters and 0xEA2 to 0xEA5 the password of four
    // digits. 0xEB5 to 0xEBB is the copy that a save makes of 0xE95 to 0xE9B.
    if ((address >= 0xE9D && address <= 0xEA5) || (address >= 0xEB5 && address <= 0xEBB))
        return 0xFF;
    return 0x00;
}

} // namespace

class tst_FunctionSettings : public QObject
{
    Q_OBJECT

private slots:
    void newImageShowsItsDefaults();
    void okWithoutChangesOnNewImage();
    void vfoFrequencies_data();
    void vfoFrequencies();
    void vfoTonePairs_data();
    void vfoTonePairs();
    void storedCodesWithoutAChoice();
    void messageAndPassword();
    void settingsCopyTakesTheRowBeforeSquelch();
    void loadAndStoreTouchOnlyTheirBits();
    void settledFrequency_data();
    void settledFrequency();
    void everyFieldHasItsTexts_data();
    void everyFieldHasItsTexts();
    void fieldsHoldDistinctBits();
    void everyChoiceTravelsThroughItsBits_data();
    void everyChoiceTravelsThroughItsBits();
};

void tst_FunctionSettings::newImageShowsItsDefaults()
{
    const Settings settings = LoadSetData(freshImage());
    for (const Vfo &vfo : settings.vfo) {
        QCOMPARE(vfo.frequency, QStringLiteral("400.02500"));
        QCOMPARE(items(fieldOf(&Vfo::step), 0)[vfo.step], QStringLiteral("25K"));
        QCOMPARE(vfo.receiveTone, 0);
        QCOMPARE(vfo.transmitTone, 0);
        QCOMPARE(items(fieldOf(&Vfo::power), 0)[vfo.power], QStringLiteral("High"));
        QCOMPARE(items(fieldOf(&Vfo::bandwidth), 0)[vfo.bandwidth], QStringLiteral("Wide"));
        QCOMPARE(vfo.squelch, 5);
    }
    // Compares texts, so a change in the order of a list does not break the test. value() gives an
    // empty text for a position outside the list, which fails the comparison instead of reading
    // past the end.
    const auto shown = [](auto member, int position) { return items(fieldOf(member), 0).value(position); };
    QCOMPARE(shown(&Settings::timeOutTimer, settings.timeOutTimer), QStringLiteral("3m"));
    QCOMPARE(shown(&Settings::autoPowerOff, settings.autoPowerOff), QStringLiteral("Off"));
    QCOMPARE(shown(&Settings::scanMode, settings.scanMode), QStringLiteral("Time Operation"));
    QCOMPARE(shown(&Settings::beep, settings.beep), QStringLiteral("On"));
    QCOMPARE(shown(&Settings::batterySave, settings.batterySave), QStringLiteral("On"));
    QCOMPARE(shown(&Settings::voiceAnnounce, settings.voiceAnnounce), QStringLiteral("On"));
    QCOMPARE(shown(&Settings::voxGain, settings.voxGain), QStringLiteral("3"));
    QCOMPARE(shown(&Settings::voxDelay, settings.voxDelay), QStringLiteral("2.0 s"));
    QCOMPARE(shown(&Settings::displayMode, settings.displayMode), QStringLiteral("Channel-No."));
    QCOMPARE(shown(&Settings::channelDisplay, settings.channelDisplay), QStringLiteral("Frequency"));
    QVERIFY(settings.voxInhibitOnReceive);
    QCOMPARE(settings.powerOnDisplay, std::optional<int>(0));
    QCOMPARE(settings.message, QString());
    QVERIFY(!settings.passwordOn);
    QCOMPARE(settings.password, QString());
}

void tst_FunctionSettings::okWithoutChangesOnNewImage()
{
    MemoryImage image = freshImage();
    const MemoryImage before = image;
    SaveSetData(image, LoadSetData(image));
    for (int address = 0; address < MemoryImage::Size; ++address) {
        // These places may change although nothing was edited: a save writes 0 to 0xE96 and fills
        // the copy. Both are checked after the loop.
        if (address == 0xE96 || (address >= 0xEB5 && address <= 0xEBB))
            continue;
        QVERIFY2(image.byte(address) == before.byte(address), qPrintable(QString::number(address, 16)));
    }
    QCOMPARE(image.byte(0xE96), quint8(0x00));
    // Read as 0xE95 to 0xE9B: 55 is squelch 5 for both VFOs, and the 00 after it matches 0xE96 as
    // the save leaves it.
    QCOMPARE(bytes(image, 0xEB5, 7).toHex(' '), QByteArray("55 00 ce 30 32 e9 ff"));
}

void tst_FunctionSettings::vfoFrequencies_data()
{
    QTest::addColumn<QString>("stored"); // bytes 0xE1C..0xE1E before
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<QString>("written"); // bytes 0xE1C..0xE1E after
    QTest::addColumn<QString>("shownAfter");

    // The first two bytes count 100 kHz, high byte first: 05 aa is 1450, so 145.0 MHz. The low six
    // bits of the third count the rest in a unit the step decides, 2.5 or 6.25 kHz. Here 6.25 kHz
    // holds two units of 2.5 kHz, hence c2, and the last 1.25 kHz is lost.
    QTest::newRow("10K truncates to its 2.5 kHz unit") << "0f a0 ca"
                                                       << "10K"
                                                       << "145.00625"
                                                       << "05 aa c2"
                                                       << "145.00500";
    // The same frequency on the 6.25 kHz unit is a count of exactly 1, hence c1.
    QTest::newRow("12.5K stores it exactly") << "0f a0 ca"
                                             << "12.5K"
                                             << "145.00625"
                                             << "05 aa c1"
                                             << "145.00625";
    // The frequency stays and the unit changes: 25 kHz is 10 units of 2.5 kHz (ca) before and 4
    // units of 6.25 kHz (c4) after. A new step therefore has to rewrite the third byte.
    QTest::newRow("25K to 12.5K on 400.025") << "0f a0 ca"
                                             << "12.5K"
                                             << "400.02500"
                                             << "0f a0 c4"
                                             << "400.02500";
    // Zero is stored as a count of nothing, c0 having only its two top bits set. It must not be
    // mixed up with the empty text of the next row, although both load as 0.00000.
    QTest::newRow("0.00000 is a frequency") << "ff ff ff"
                                            << "25K"
                                            << "0.00000"
                                            << "00 00 c0"
                                            << "0.00000";
    // The one row where bit 7 of the third byte changes: 4a has it clear, ff has it set. Loading
    // shows 0.00000, so the empty text does not come back.
    QTest::newRow("empty stores no frequency") << "0f a0 4a"
                                               << "25K"
                                               << ""
                                               << "ff ff ff"
                                               << "0.00000";
}

void tst_FunctionSettings::vfoFrequencies()
{
    QFETCH(QString, stored);
    QFETCH(QString, step);
    QFETCH(QString, frequency);
    QFETCH(QString, written);
    QFETCH(QString, shownAfter);

    MemoryImage image = freshImage();
    const QByteArray storedBytes = QByteArray::fromHex(stored.toLatin1());
    for (int k = 0; k < 3; ++k)
        image.setByte(0xE1C + k, quint8(storedBytes[k]));
    Settings settings = LoadSetData(image);
    // Set together with the frequency, because the step decides the unit in which SaveSetData()
    // counts it.
    settings.vfo[0].step = stepOf(step.toLatin1());
    settings.vfo[0].frequency = frequency;
    SaveSetData(image, settings);
    QCOMPARE(bytes(image, 0xE1C, 3).toHex(' '), written.toLatin1());
    QCOMPARE(LoadSetData(image).vfo[0].frequency, shownAfter);
    QCOMPARE(bytes(image, 0xE2A, 3).toHex(' '), QByteArray("0f a0 ca")); // VFO-B as it was
}

void tst_FunctionSettings::vfoTonePairs_data()
{
    QTest::addColumn<QString>("receive");
    QTest::addColumn<QString>("transmit");
    QTest::addColumn<QString>("written"); // 0xE22, 0xE23, 0xE25
    QTest::addColumn<QString>("transmitAfter");

    // The code bytes are 00 00 both here and in the next row, for None and for 67.0. Only 0xE25
    // tells the two apart, with 6e against 69, so it has to be compared as well.
    QTest::newRow("none, none") << "None"
                                << "None"
                                << "00 00 6e"
                                << "None";
    // A receive tone does not stay without a transmit tone: 0xE23 is 00, and the second load shows
    // 67.0 for transmitting.
    QTest::newRow("67.0, none") << "67.0"
                                << "None"
                                << "00 00 69"
                                << "67.0";
    QTest::newRow("D023N, none") << "D023N"
                                 << "None"
                                 << "01 00 6c"
                                 << "67.0";
    QTest::newRow("67.0, 71.9 clears bit 3") << "67.0"
                                             << "71.9"
                                             << "00 02 61"
                                             << "71.9";
    QTest::newRow("none, 71.9") << "None"
                                << "71.9"
                                << "00 02 68"
                                << "71.9";
    QTest::newRow("D023I, D754N") << "D023I"
                                  << "D754N"
                                  << "7c 6a 6b"
                                  << "D754N";
}

void tst_FunctionSettings::vfoTonePairs()
{
    QFETCH(QString, receive);
    QFETCH(QString, transmit);
    QFETCH(QString, written);
    QFETCH(QString, transmitAfter);

    MemoryImage image = freshImage();
    Settings settings = LoadSetData(image);
    settings.vfo[0].receiveTone = tone(receive.toLatin1());
    settings.vfo[0].transmitTone = tone(transmit.toLatin1());
    SaveSetData(image, settings);
    // 0xE24, which lies between these bytes, holds the power and is left out.
    const QByteArray tones = bytes(image, 0xE22, 2) + bytes(image, 0xE25, 1);
    QCOMPARE(tones.toHex(' '), written.toLatin1());
    QCOMPARE(LoadSetData(image).vfo[0].transmitTone, tone(transmitAfter.toLatin1()));
}

void tst_FunctionSettings::storedCodesWithoutAChoice()
{
    MemoryImage image = freshImage();
    image.setByte(0xE98, 0x90); // time-out timer 9
    // One byte holds two codes of four bits. In 0xBC the delay is the upper half; in 0xCD the
    // upper half, 12, is the squelch of the second VFO and the lower, 13, that of the first.
    image.setByte(0xE99, 0xBC); // delay 11, gain 12
    image.setByte(0xE95, 0xCD); // squelch 13 and 12
    image.setBits(0xE9A, 0xC0, 0x00); // power-on display 00
    image.setByte(0xE1E, 0xFF); // fine count 63: 157.5 kHz on the 2.5 kHz unit
    image.setByte(0xE22, 0xFA); // DCS byte past the list
    image.setByte(0xE25, 0x6B);
    Settings settings = LoadSetData(image);
    // A code outside its list loads as a fixed position. That is not always the one of a new
    // image: squelch 13 and 12 become 2 here, where a new image has 5.
    QCOMPARE(settings.timeOutTimer, 3);
    QCOMPARE(settings.voxGain, 2);
    QCOMPARE(settings.voxDelay, 1);
    QCOMPARE(settings.vfo[0].squelch, 2);
    QCOMPARE(settings.vfo[1].squelch, 2);
    // Having no choice is a state of its own here. It lets a save leave the bits alone, where the
    // codes above are replaced by their fallback.
    QCOMPARE(settings.powerOnDisplay, std::nullopt);
    QCOMPARE(settings.vfo[0].frequency, QStringLiteral("400.15750"));
    QCOMPARE(settings.vfo[0].receiveTone, 0);

    SaveSetData(image, settings);
    QCOMPARE(image.byte(0xE9A) & 0xC0, 0x00); // no choice made: the bits stay
    QCOMPARE(LoadSetData(image).vfo[0].frequency, QStringLiteral("400.15750"));
    // The bytes change though the frequency does not. 157.5 kHz is carried over into one more
    // count of 100 kHz (0f a1 is 4001) and 57.5 kHz, which is 23 units of 2.5 kHz; with the two
    // top bits set that gives d7.
    QCOMPARE(bytes(image, 0xE1C, 3).toHex(' '), QByteArray("0f a1 d7"));
}

void tst_FunctionSettings::messageAndPassword()
{
    MemoryImage image = freshImage();
    // The codes are not ASCII: A is 0a, B is 0b, the minus sign 26 and the digit 1 is 01. A short
    // message is filled up with the blank 3f, but an empty one is stored as ff in all five bytes.
    saveMessage(image, "AB-1");
    QCOMPARE(bytes(image, 0xE9D, 5).toHex(' '), QByteArray("0a 0b 26 01 3f"));
    saveMessage(image, "");
    QCOMPARE(bytes(image, 0xE9D, 5).toHex(' '), QByteArray("ff ff ff ff ff"));
    // Four bytes are set; the fifth, 0xEA1, still holds ff from the save before. 63 is the blank
    // and 50 has no character.
    for (const auto &[address, code] : {std::pair{0xE9D, 10}, {0xE9E, 63}, {0xE9F, 11}, {0xEA0, 50}})
        image.setByte(address, quint8(code));
    QCOMPARE(LoadSetData(image).message, QStringLiteral("AB")); // blanks and codes without a character close up

    // Missing digits are filled with zeros on the right, so the password that loads is longer than
    // the one given.
    savePassword(image, "7");
    QCOMPARE(bytes(image, 0xEA2, 4).toHex(' '), QByteArray("07 00 00 00"));
    QCOMPARE(LoadSetData(image).password, QStringLiteral("7000"));
    // 0a is no digit. Loading leaves it out and the digits after it move up: 7, 0, 0.
    image.setByte(0xEA3, 0x0A);
    QCOMPARE(LoadSetData(image).password, QStringLiteral("700"));
    savePassword(image, "");
    QCOMPARE(bytes(image, 0xEA2, 4).toHex(' '), QByteArray("ff ff ff ff"));
    QCOMPARE(paddedPassword("12"), QStringLiteral("1200"));
    // An empty password is not completed to 0000: it means that there is none, and savePassword()
    // stores it as ff.
    QCOMPARE(paddedPassword(""), QString());
}

void tst_FunctionSettings::settingsCopyTakesTheRowBeforeSquelch()
{
    MemoryImage image = freshImage();
    Settings settings = LoadSetData(image);
    settings.vfo[0].squelch = 3;
    settings.passwordOn = true;
    settings.beep = 0;
    SaveSetData(image, settings);
    // The lower half belongs to the first VFO and went from 5 to 3, while the copy at 0xEB5 still
    // has 55. The copy is therefore taken before the squelch is written, and moving either step
    // would change what it holds.
    QCOMPARE(image.byte(0xE95), quint8(0x53));
    QCOMPARE(image.byte(0xEB5), quint8(0x55));
    // Both bits work inverted: bit 1 clear is beep off, and bit 7 clear is password on. From ff
    // the byte goes to 7d with both cleared, while the copy has only the beep cleared, fd.
    QCOMPARE(image.byte(0xE9B), quint8(0x7D));
    QCOMPARE(image.byte(0xEBB), quint8(0xFD)); // beep already off, password switch not yet on
}

void tst_FunctionSettings::loadAndStoreTouchOnlyTheirBits()
{
    for (quint32 seed = 1; seed <= 200; ++seed) {
        MemoryImage image = test::randomImage(seed);
        const MemoryImage before = image;
        const Settings loaded = LoadSetData(image);
        SaveSetData(image, loaded);
        for (int address = 0; address < MemoryImage::Size; ++address) {
            // The complement is computed as an int; the cast brings it back to the eight bits of
            // the byte.
            const quint8 kept = quint8(~writableBits(address));
            QVERIFY2((image.byte(address) & kept) == (before.byte(address) & kept),
                qPrintable(QStringLiteral("seed %1 address %2").arg(seed).arg(address, 0, 16)));
        }
        // What was stored loads as it was shown, but for the two forms that storing settles: a
        // receive tone takes 67.0 as transmit tone when it has none, and a password of fewer than
        // four digits is completed with zeros. Storing again changes nothing more than the copy.
        Settings expected = loaded;
        expected.password = paddedPassword(expected.password);
        for (Vfo &vfo : expected.vfo) {
            if (vfo.receiveTone != 0 && vfo.transmitTone == 0)
                vfo.transmitTone = tone("67.0");
        }
        QCOMPARE(LoadSetData(image), expected);
        MemoryImage again = image;
        // Saves the settings as first loaded, not as settled. The bytes must come out the same, so
        // settling does not build up from one save to the next.
        SaveSetData(again, loaded);
        for (int address = 0; address < MemoryImage::Size; ++address) {
            // The copy is left out because it takes the row before the squelch and the password
            // switch are written: the first save copied those of the random image, the second
            // copies those of the first save.
            if (address < 0xEB5 || address > 0xEBB)
                QCOMPARE(again.byte(address), image.byte(address));
        }
    }
}

void tst_FunctionSettings::settledFrequency_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("shown");

    // The limits are 100 and 550 MHz. A number outside takes the nearer one, and an empty text
    // ends at the lower.
    QTest::newRow("above the limit") << "600"
                                     << "25K"
                                     << "550.00000";
    QTest::newRow("below the limit") << "99"
                                     << "25K"
                                     << "100.00000";
    QTest::newRow("empty") << ""
                           << "25K"
                           << "100.00000";
    QTest::newRow("exactly 550 is snapped, not clamped") << "550"
                                                         << "25K"
                                                         << "550.00000";
    // 3.1 kHz holds one whole unit of 2.5 kHz, and the rest is cut off, not rounded. On the 6.25
    // kHz unit of the next row it holds none, which leaves 145.00000.
    QTest::newRow("2.5 kHz unit") << "145.0031"
                                  << "25K"
                                  << "145.00250";
    QTest::newRow("6.25 kHz unit") << "145.0031"
                                   << "12.5K"
                                   << "145.00000";
    QTest::newRow("comma for the point") << "145,5"
                                         << "25K"
                                         << "145.50000";
    QTest::newRow("leading zero") << "0145.5"
                                  << "5K"
                                  << "145.50000";
}

void tst_FunctionSettings::settledFrequency()
{
    QFETCH(QString, typed);
    QFETCH(QString, step);
    QFETCH(QString, shown);
    // The namespace is spelled out because the test slot of the same name would otherwise hide the
    // function under test.
    QCOMPARE(FunctionSettings::settledFrequency(typed, stepOf(step.toLatin1())), shown);
}

// Every text number a field uses, for its caption and its list: present in both languages.
void tst_FunctionSettings::everyFieldHasItsTexts_data()
{
    // Caption and list numbers share one column, so the test itself need not know the two field
    // types. A VFO field of kind Step counts as a list too.
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("isList");
    for (const GeneralField &field : generalFields()) {
        QTest::newRow(field.name) << textNumbers(field.caption) + field.choices.textNumbers()
                                  << int(items(field, 0).size()) << (field.kind == GeneralField::Kind::List);
    }
    for (const VfoField &field : vfoFields()) {
        const bool isList = field.kind == VfoField::Kind::List || field.kind == VfoField::Kind::Step;
        QTest::newRow(qPrintable(QStringLiteral("VFO %1").arg(QString::fromLatin1(field.name))))
            << textNumbers(field.caption) + field.choices.textNumbers() << int(items(field, 0).size()) << isList;
    }
}

void tst_FunctionSettings::everyFieldHasItsTexts()
{
    QFETCH(QList<int>, numbers);
    QFETCH(int, entries);
    QFETCH(bool, isList);
    // Without this a field that names no text at all would pass, since the loop would have nothing
    // to check.
    QVERIFY(!numbers.isEmpty());
    for (int number : numbers) {
        for (int language : {0, 1}) {
            QVERIFY2(!TextTable::builtIn().text(static_cast<TextId>(number), language).isEmpty(),
                qPrintable(QStringLiteral("text %1 in language %2").arg(number).arg(language)));
        }
    }
    // A list needs at least two entries to offer a choice; for other kinds the count is not
    // judged.
    if (isList)
        QVERIFY(entries >= 2);
}

// No two fields share a bit: the general fields, both frequency-mode records and the keys.
void tst_FunctionSettings::fieldsHoldDistinctBits()
{
    QList<std::pair<QString, BitField>> places;
    for (const GeneralField &field : generalFields()) {
        if (field.kind == GeneralField::Kind::List || field.kind == GeneralField::Kind::Check)
            places.append({QString::fromLatin1(field.name), field.coding.bits});
    }
    for (const VfoField &field : vfoFields()) {
        // A VFO field has one coding per record. Both are entered under the same name, so the two
        // records are compared with each other as well.
        for (const ListCoding &coding : field.coding) {
            if (field.kind == VfoField::Kind::List || field.kind == VfoField::Kind::Step)
                places.append({QStringLiteral("VFO ") + QString::fromLatin1(field.name), coding.bits});
        }
    }
    for (const KeyField &key : KeyFields)
        places.append({QString::fromLatin1(key.name), key.bits});
    for (qsizetype a = 0; a < places.size(); ++a) {
        // A field without any bit could not overlap with another and would pass the comparison
        // below unseen.
        QVERIFY2(places[a].second.mask() != 0, qPrintable(places[a].first));
        for (qsizetype b = a + 1; b < places.size(); ++b) {
            // Fields may share a byte as long as their masks do not meet, as the two squelch
            // values in 0xE95 do.
            const bool overlap = places[a].second.address == places[b].second.address
                && (places[a].second.mask() & places[b].second.mask());
            QVERIFY2(!overlap, qPrintable(places[a].first + QStringLiteral(" and ") + places[b].first));
        }
    }
}

// Each choice of each list or check stored into a new image comes back as the same choice, with
// its own code in its own bits and no other field changed.
void tst_FunctionSettings::everyChoiceTravelsThroughItsBits_data()
{
    // Each row sets one of the two columns; the -1 in the other tells the test which table to use.
    QTest::addColumn<int>("general"); // index into generalFields(), or -1
    QTest::addColumn<int>("vfo"); // index into vfoFields(), or -1
    for (int k = 0; k < int(generalFields().size()); ++k) {
        const GeneralField &field = generalFields()[std::size_t(k)];
        if (field.kind == GeneralField::Kind::List || field.kind == GeneralField::Kind::Check)
            QTest::newRow(field.name) << k << -1;
    }
    for (int k = 0; k < int(vfoFields().size()); ++k) {
        const VfoField &field = vfoFields()[std::size_t(k)];
        if (field.kind == VfoField::Kind::List || field.kind == VfoField::Kind::Step)
            QTest::newRow(qPrintable(QStringLiteral("VFO %1").arg(QString::fromLatin1(field.name)))) << -1 << k;
    }
}

void tst_FunctionSettings::everyChoiceTravelsThroughItsBits()
{
    QFETCH(int, general);
    QFETCH(int, vfo);
    const MemoryImage fresh = freshImage();
    const Settings start = LoadSetData(fresh);
    const auto entries = general >= 0 ? items(generalFields()[std::size_t(general)], 0).size()
                                      : items(vfoFields()[std::size_t(vfo)], 0).size();
    QSet<int> codes;
    for (int chosen = 0; chosen < int(entries); ++chosen) {
        // Starts again from the settings of the new image, so the choice under test is the only
        // thing that differs.
        Settings settings = start;
        if (general >= 0)
            setPosition(settings, generalFields()[std::size_t(general)], chosen);
        // Both VFOs get the same choice, which tests the bits of both records in one turn. For a
        // general field vfo is -1 and the loop does not run.
        for (std::size_t k = 0; vfo >= 0 && k < settings.vfo.size(); ++k)
            setPosition(settings.vfo[k], vfoFields()[std::size_t(vfo)], chosen);
        MemoryImage image = fresh;
        SaveSetData(image, settings);
        const Settings loaded = LoadSetData(image);
        // Comparing everything shows that no other field moved. This also works for the step,
        // which changes the unit of the frequency: the 25 kHz in 400.02500 are 10 units of 2.5 kHz
        // and 4 units of 6.25 kHz, so nothing is cut off.
        QCOMPARE(loaded, settings);
        if (general >= 0) {
            const ListCoding &coding = generalFields()[std::size_t(general)].coding;
            // Reads the bits directly, because a load and a save that used the same wrong code
            // would still agree with each other.
            QCOMPARE(coding.bits.read(image), coding.codes.code(chosen));
            codes.insert(coding.bits.read(image));
        } else {
            for (const ListCoding &coding : vfoFields()[std::size_t(vfo)].coding)
                QCOMPARE(coding.bits.read(image), coding.codes.code(chosen));
            // One record is enough here, as the loop before found the same code in each.
            codes.insert(vfoFields()[std::size_t(vfo)].coding[0].bits.read(image));
        }
    }
    // The set keeps equal codes only once, so two choices sharing a code would make it smaller
    // than the list.
    QCOMPARE(codes.size(), qsizetype(entries)); // every choice has a code of its own
}

QTEST_GUILESS_MAIN(tst_FunctionSettings)
#include "tst_FunctionSettings.moc"
