/*
 * Checks that withoutMnemonic turns a caption into a plain title. The _data slot supplies pairs of
 * caption and expected title, and removesTheMarker compares them one row at a time.
 */
#include "app/Mnemonic.h"

#include <QTest>

using namespace vx48;

class tst_Mnemonic : public QObject
{
    Q_OBJECT

private slots:
    void removesTheMarker_data();
    void removesTheMarker();
};

void tst_Mnemonic::removesTheMarker_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    QTest::newRow("marker inside a word") << "Print Pre&view"
                                          << "Print Preview";
    QTest::newRow("marker first") << "&File"
                                  << "File";
    // Brackets that hold nothing but a marked key go with it; dropping the ampersand alone would
    // leave "(V)" behind the title.
    QTest::newRow("Chinese, bracketed key") << "打印预览(&V)"
                                            << "打印预览";
    QTest::newRow("Chinese, full-width brackets") << "打印预览（&V）"
                                                  << "打印预览";
    QTest::newRow("dots before the key") << "关于...(&A)"
                                         << "关于...";
    QTest::newRow("doubled ampersand") << "Save && &Exit"
                                       << "Save & Exit";
    // A doubled ampersand stands for a literal one, so these brackets hold text and stay.
    QTest::newRow("brackets that are no key") << "COM (&&x)"
                                              << "COM (&x)";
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

QTEST_APPLESS_MAIN(tst_Mnemonic)
#include "tst_Mnemonic.moc"
