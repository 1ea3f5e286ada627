/*
 * Checks the functions that handle keyboard mnemonics in captions, where a single & stands before
 * the key letter and && means a literal ampersand. Keys are first chosen for a whole group of
 * captions, with a shared key as fallback for a caption that got none; the key is then marked in
 * the text, and text and key can be taken out of the marked caption again. The tests are tables of
 * input and expected result and keep no state, so they don't depend on their order.
 */
#include "core/text/Mnemonic.h"

#include <QTest>

using namespace vx48;

class tst_Mnemonic : public QObject
{
    Q_OBJECT

private slots:
    void removesTheMarker_data();
    void removesTheMarker();
    void choosesOneFreeKeyPerCaption_data();
    void choosesOneFreeKeyPerCaption();
    void marksTheChosenKey_data();
    void marksTheChosenKey();
    void sharesAKeyWhenNoneIsFree_data();
    void sharesAKeyWhenNoneIsFree();
};

void tst_Mnemonic::removesTheMarker_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    QTest::newRow("marker inside a word") << "Print Pre&view"
                                          << "Print Preview";
    QTest::newRow("marker first") << "&File"
                                  << "File";
    // A bracketed key is an addition to the caption, so it goes with its brackets, whether these
    // are plain or full-width.
    QTest::newRow("Chinese, bracketed key") << "打印预览(&V)"
                                            << "打印预览";
    QTest::newRow("Chinese, full-width brackets") << "打印预览（&V）"
                                                  << "打印预览";
    QTest::newRow("dots before the key") << "关于...(&A)"
                                         << "关于...";
    QTest::newRow("doubled ampersand") << "Save && &Exit"
                                       << "Save & Exit";
    // The doubled ampersand inside the brackets is text, not a marker. The brackets therefore stay
    // and && becomes &.
    QTest::newRow("brackets that are no key") << "COM (&&x)"
                                              << "COM (&x)";
    // A marker with no letter after it is dropped.
    QTest::newRow("marker at the end") << "Odd&"
                                       << "Odd";
    QTest::newRow("no marker") << "Tamel VX48"
                               << "Tamel VX48";
}

void tst_Mnemonic::removesTheMarker()
{
    QFETCH(QString, caption);
    QFETCH(QString, title);
    QCOMPARE(withoutMnemonic(caption), title);
}

// The keys column has one character per caption, in order, with a blank for a caption that gets
// none. Letters in taken count in either case, as the row with a small "o" shows.
void tst_Mnemonic::choosesOneFreeKeyPerCaption_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("keys");
    // Beep can't have B as well and falls back to E. Scan Mode gets M, which is in neither other
    // caption, although S stays unused.
    QTest::newRow("word starts, then any letter") << QStringList{"Battery Save", "Beep", "Scan Mode"} << ""
                                                  << "BEM";
    // All four captions share P, so each gets its digit; digits are valid keys.
    QTest::newRow("a key no other caption has wins") << QStringList{"P1", "P2", "P3", "P4"} << ""
                                                     << "1234";
    QTest::newRow("capital inside a word starts one") << QStringList{"ScanMode", "Step"} << "S"
                                                      << "MT";
    // With O taken only K is left for both captions: the first gets it, the second none.
    QTest::newRow("keys of other captions stay free") << QStringList{"OK", "Ok"} << "o"
                                                      << "K ";
    // T, O and C are taken, so TX-CTC can use only X. That pushes TX Power to P, which in turn
    // pushes PowOn to W. Simply giving each caption its first free letter in order would leave the
    // last one without a key.
    QTest::newRow("an earlier caption moves to another of its keys")
        << QStringList{"PowOn", "TX Power", "TX-CTC"} << "TOC"
        << "WPX";
    QTest::newRow("no latin letter gets none") << QStringList{"信道", "VOX增益"} << ""
                                               << " V";
    QTest::newRow("ampersand is no key") << QStringList{"&&", "R&&D"} << ""
                                         << " R";
}

void tst_Mnemonic::choosesOneFreeKeyPerCaption()
{
    QFETCH(QStringList, captions);
    QFETCH(QString, taken);
    QFETCH(QString, keys);
    QString chosen;
    // A null key becomes a blank, so that each position in the string still belongs to its
    // caption.
    for (QChar key : chooseMnemonics(captions, taken))
        chosen += key.isNull() ? QChar(u' ') : key;
    QCOMPARE(chosen, keys);
}

void tst_Mnemonic::marksTheChosenKey_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("marked");
    QTest::newRow("at a word start") << "VOX Delay Time[s]"
                                     << "D"
                                     << "VOX &Delay Time[s]";
    QTest::newRow("word start before an earlier letter") << "Battery Save"
                                                         << "S"
                                                         << "Battery &Save";
    QTest::newRow("inside a word when no word starts with it") << "Beep"
                                                               << "E"
                                                               << "B&eep";
    QTest::newRow("Chinese caption with the letter") << "VOX增益"
                                                     << "V"
                                                     << "&VOX增益";
    QTest::newRow("Chinese caption without it") << "省电"
                                                << "B"
                                                << "省电(&B)";
    // The bracketed key goes before the trailing blank, which is kept at the end.
    QTest::newRow("Chinese caption ending in a blank") << "接收哑音 "
                                                       << "Q"
                                                       << "接收哑音(&Q) ";
    // A marker already in the caption wins over the requested key: O stays marked although K is
    // asked for.
    QTest::newRow("a caption that marks a key stays") << "&OK"
                                                      << "K"
                                                      << "&OK";
    QTest::newRow("no key") << "Beep"
                            << ""
                            << "Beep";
    // The first two ampersands are still the literal one; the third marks D.
    QTest::newRow("doubled ampersand kept") << "R&&D"
                                            << "D"
                                            << "R&&&D";
}

void tst_Mnemonic::marksTheChosenKey()
{
    QFETCH(QString, caption);
    QFETCH(QString, key);
    QFETCH(QString, marked);
    // An empty key column stands for the null QChar, which means that no key was chosen.
    const QChar letter = key.isEmpty() ? QChar() : key[0];
    QCOMPARE(withMnemonic(caption, letter), marked);
    // A title made from the marked caption reads as the caption did.
    QCOMPARE(withoutMnemonic(marked), withoutMnemonic(caption));
    // Left out when no key was asked for, and when the caption brought its own marker: for "&OK"
    // with K the key remains O.
    if (!letter.isNull() && mnemonicOf(caption).isNull())
        QCOMPARE(mnemonicOf(marked), letter);
}

// Here a key may be one that another caption already uses; only the reserved letters, in either
// case, are ruled out.
void tst_Mnemonic::sharesAKeyWhenNoneIsFree_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("reserved");
    QTest::addColumn<QString>("key"); // empty: none
    QTest::newRow("a word start first") << "Scan Add"
                                        << ""
                                        << "S";
    QTest::newRow("the next word start past a reserved one") << "Scan Add"
                                                             << "FEPCSH"
                                                             << "A";
    // S and A, the two word starts, are reserved, so the search goes on inside the words and finds
    // the c of Scan.
    QTest::newRow("a letter inside a word when every word start is reserved") << "Scan Add"
                                                                              << "sa"
                                                                              << "C";
    // A, S and C are all reserved, so a letter from outside the caption is used: B is the first in
    // the alphabet that is not reserved.
    QTest::newRow("every letter of its own reserved: another one") << "ASC"
                                                                   << "FEPCSHA"
                                                                   << "B";
    // With all 26 letters reserved the result is a null QChar, even though the caption has
    // letters.
    QTest::newRow("every letter reserved") << "BCL"
                                           << "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                           << "";
}

// A caption that got no key of its own shares one of its letters, never a reserved one.
void tst_Mnemonic::sharesAKeyWhenNoneIsFree()
{
    QFETCH(QString, caption);
    QFETCH(QString, reserved);
    QFETCH(QString, key);
    QCOMPARE(sharedMnemonic(caption, reserved), key.isEmpty() ? QChar() : key[0]);
}

// No application object is created, so the functions tested here must work without one.
QTEST_APPLESS_MAIN(tst_Mnemonic)
#include "tst_Mnemonic.moc"
