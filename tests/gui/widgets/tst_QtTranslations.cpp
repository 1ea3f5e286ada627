/*
 * Checks the words Qt puts on its own dialogs once a language number has been applied through
 * QtTranslations. Each test applies its languages, opens a message box or file dialog through
 * WidgetPrompter, and compares the texts read from it. Because those calls block while the dialog
 * is open, inspectModal() queues the reading first and closes the dialog afterwards. The readers
 * only copy texts out; the comparisons run after the dialog is gone.
 */
#include "core/state/AppState.h"
#include "gui/widgets/Prompter.h"
#include "gui/widgets/QtTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace vx48;

namespace {

// Runs look on the modal dialog that show() opens, then closes that dialog with Escape.
void inspectModal(const std::function<void()> &show, const std::function<void(QWidget *)> &look)
{
    // Queued before show() because show() blocks in the dialog's own event loop, and that loop
    // fires the timer. Holding look by reference relies on this blocking.
    QTimer::singleShot(0, [&look] {
        QWidget *dialog = QApplication::activeModalWidget();
        // look runs even when no modal dialog is up and then gets null; qobject_cast passes null
        // on, so the readers return and leave their results empty.
        look(dialog);
        if (dialog)
            QTest::keyClick(dialog, Qt::Key_Escape);
    });
    show();
}

// The texts of the standard buttons of a message box shown by the real prompter, and of its
// details button.
QStringList messageBoxTexts(QMessageBox::StandardButtons buttons)
{
    QStringList texts;
    AppState state;
    WidgetPrompter prompter(state);
    inspectModal(
        [&] {
            prompter.ask(nullptr,
                {QMessageBox::Critical, QStringLiteral("Error"), QStringLiteral("text"), buttons, QMessageBox::NoButton,
                    QStringLiteral("details")});
        },
        [&](QWidget *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            if (!box)
                return;
            for (QAbstractButton *button : box->buttons()) {
                if (box->buttonRole(button) == QMessageBox::ActionRole) // the details button
                    texts.append(QStringLiteral("details: ") + button->text());
            }
            // Each standard button is a single bit, so shifting visits them from lowest to
            // highest, and button() gives null for those not in the box. Ok 0x400, Yes 0x4000, No
            // 0x10000, Retry 0x80000 and Cancel 0x400000 thus come out in that order, however the
            // platform lays them out.
            for (int flag = QMessageBox::FirstButton; flag <= QMessageBox::LastButton; flag <<= 1) {
                if (QAbstractButton *button = box->button(QMessageBox::StandardButton(flag)))
                    texts.append(button->text());
            }
        });
    return texts;
}

} // namespace

class tst_QtTranslations : public QObject
{
    Q_OBJECT

private slots:
    void messageBoxButtons_data();
    void messageBoxButtons();
    void fileDialog_data();
    void fileDialog();
    void missingFilesKeepEnglish();
};

void tst_QtTranslations::messageBoxButtons_data()
{
    QTest::addColumn<QList<int>>("languages"); // applied in this order
    QTest::addColumn<QStringList>("texts"); // details button first, then in the order of the flags
    QTest::newRow("Chinese") << QList<int>{1}
                             << QStringList{"details: 显示详情...", "确定", "是(&Y)", "否(&N)", "重试", "取消"};
    QTest::newRow("English") << QList<int>{0}
                             << QStringList{"details: Show Details...", "OK", "&Yes", "&No", "Retry", "Cancel"};
    // Going back to 0 must take the Chinese texts away again; both steps go through one
    // QtTranslations object.
    QTest::newRow("Chinese, then English again")
        << QList<int>{1, 0} << QStringList{"details: Show Details...", "OK", "&Yes", "&No", "Retry", "Cancel"};
}

void tst_QtTranslations::messageBoxButtons()
{
    QFETCH(QList<int>, languages);
    QFETCH(QStringList, texts);
    QtTranslations translations;
    for (int language : languages)
        QVERIFY(translations.apply(language));
    const auto buttons
        = QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No | QMessageBox::Retry | QMessageBox::Cancel;
    QCOMPARE(messageBoxTexts(buttons), texts);
}

void tst_QtTranslations::fileDialog_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("accept");
    QTest::addColumn<QString>("lookIn");
    QTest::newRow("Chinese") << 1 << "打开(&O)"
                             << "查找范围：";
    QTest::newRow("English") << 0 << "&Open"
                             << "Look in:";
}

// The open dialog of the real prompter.
void tst_QtTranslations::fileDialog()
{
    QFETCH(int, language);
    QFETCH(QString, accept);
    QFETCH(QString, lookIn);
    QtTranslations translations;
    QVERIFY(translations.apply(language));
    AppState state;
    WidgetPrompter prompter(state);
    QString acceptText;
    QString lookInText;
    // Starts non-empty so that the last comparison can tell a cancelled dialog, which must give an
    // empty name, from a call that never set it.
    QString chosen = QStringLiteral("not cancelled");
    inspectModal([&] { chosen = prompter.openFileName(nullptr, QStringLiteral("DAZ Data Files (*.dat)")); },
        [&](QWidget *dialog) {
            auto *fileDialog = qobject_cast<QFileDialog *>(dialog);
            if (!fileDialog)
                return;
            if (auto *box = fileDialog->findChild<QDialogButtonBox *>())
                acceptText = box->button(QDialogButtonBox::Open)->text();
            if (auto *label = fileDialog->findChild<QLabel *>(QStringLiteral("lookInLabel")))
                lookInText = label->text();
        });
    QCOMPARE(acceptText, accept);
    QCOMPARE(lookInText, lookIn);
    QCOMPARE(chosen, QString());
}

// Without the files (a Qt installed without its translations) the program goes on in English.
void tst_QtTranslations::missingFilesKeepEnglish()
{
    QTemporaryDir empty;
    QtTranslations translations;
    translations.setDirectory(empty.path());
    // Both expectations have to be set before apply(), and QTest also fails the test if one of the
    // warnings never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("qtbase_zh_CN"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("qtserialport_zh_CN"));
    QVERIFY(!translations.apply(1));
    // The details button comes first in the list, so the last text is that of OK.
    QCOMPARE(messageBoxTexts(QMessageBox::Ok).constLast(), "OK");
}

QTEST_MAIN(tst_QtTranslations)
#include "tst_QtTranslations.moc"
