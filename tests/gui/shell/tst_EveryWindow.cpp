#include "ProgramFixture.h"
#include "TestSupport.h"
#include "WhenModalShows.h"
#include "core/channels/ChannelTable.h"
#include "core/jobs/RadioCheck.h"
#include "core/protocol/CloneSession.h"
#include "core/serial/PortMap.h"
#include "core/text/ProductName.h"
#include "core/text/TextTable.h"
#include "gui/channels/ChannelForm.h"
#include "gui/channels/FrmBatch.h"
#include "gui/datafile/frmImportChannels.h"
#include "gui/image/frmMemoryMap.h"
#include "gui/link/frmClone.h"
#include "gui/link/frmCompare.h"
#include "gui/link/frmFleet.h"
#include "gui/link/frmPort.h"
#include "gui/link/frmTestMode.h"
#include "gui/settings/frmKey.h"
#include "gui/settings/frmNon.h"
#include "gui/settings/frmSet.h"
#include "gui/shell/ChannelPrinter.h"
#include "gui/shell/frmAbout.h"
#include "gui/shell/frmModel.h"
#include "gui/shell/frmPreview.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <memory>

using namespace vx48;

namespace {

using Visit = std::function<void(const QString &window, QWidget &widget)>;

// Opens every window of the program in a language, one after another, and visits each while it
// is shown: the main window with its menus, the channel and batch windows, the settings windows,
// the link windows (port, clone, fleet, comparison, test mode), the memory map, the model, about
// and preview windows, the channel import window and a message box with its details.
void visitEveryWindow(int language, const Visit &visit)
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString settings = dir.filePath(QStringLiteral("vx48.ini"));
    storeSetting(settings, QStringLiteral("Language"), QString::number(language));
    Program program(settings);
    // A channel in the grid, so that its cells show their texts in the language.
    ChannelTable &cells = program.window.cells();
    ChannelTable english;
    test::setRowText(english, 4, QStringLiteral("146.52000|146.52000|88.5|88.5|High|Wide|Yes|Off|Off|Off|Off|123"));
    english.SaveCHData(program.image);
    cells.LoadChannelTable(program.image);
    program.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.window));
    visit(QStringLiteral("MDIForm1"), program.window);
    for (QAction *menu : program.window.menuBar()->actions()) {
        if (menu->menu())
            visit(QStringLiteral("menu ") + menu->objectName(), *menu->menu());
    }

    click(program, "miProgram", "miBatchEdit");
    if (auto *batch = program.window.findChild<FrmBatch *>())
        visit(QStringLiteral("FrmBatch"), *batch);

    AppState &state = program.state;
    const auto shown = [&visit](const QString &name, QWidget &window) {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("%s not exposed", qPrintable(name));
        visit(name, window);
        window.close();
    };
    {
        frmSet window(program.image, state, program.prompter);
        shown(QStringLiteral("frmSet"), window);
    }
    {
        frmKey window(program.image, state);
        shown(QStringLiteral("frmKey"), window);
    }
    {
        frmNon window(program.image, state, program.prompter);
        shown(QStringLiteral("frmNon"), window);
    }
    {
        // A port whose device is missing, chosen: the window says why it cannot be used.
        PortMap map;
        map.setDevicePath(1, dir.filePath(QStringLiteral("no-such-device")));
        frmPort window(state, map, frmPort::ProbeResults{});
        shown(QStringLiteral("frmPort"), window);
    }
    {
        QBuffer line;
        line.open(QIODevice::ReadWrite);
        MemoryImage read = program.image;
        CloneSession session(line, read, CloneSession::readRequest("PROG48"));
        frmClone window(state, session, program.prompter);
        shown(QStringLiteral("frmClone"), window);
    }
    {
        frmFleet window(state, program.prompter, dir.filePath(QStringLiteral("no-such-device")), program.image,
            CloneSession::writeRequest("PROG48", program.image));
        shown(QStringLiteral("frmFleet"), window);
    }
    {
        MemoryImage radio = program.image;
        ChannelTable inRadio;
        inRadio.setLanguageIndex(0);
        inRadio.LoadChannelTable(radio);
        inRadio.setCell(4, ChannelTable::PowerColumn, QStringLiteral("Low"));
        inRadio.SaveCHData(radio);
        frmCompare window(state, RadioCheck::differences(program.image, radio, BandLimits{}));
        shown(QStringLiteral("frmCompare"), window);
    }
    {
        const QString device = dir.filePath(QStringLiteral("no-such-device"));
        frmTestMode window(
            state, [device] { return device; }, "TEST48", program.prompter);
        shown(QStringLiteral("frmTestMode"), window);
    }
    {
        frmMemoryMap window(program.image, language);
        shown(QStringLiteral("frmMemoryMap"), window);
    }
    {
        frmModel window(state, program.prompter);
        shown(QStringLiteral("frmModel"), window);
    }
    {
        frmAbout window(state);
        shown(QStringLiteral("frmAbout"), window);
    }
    {
        const ChannelPrinter printer(cells, state, QStringLiteral("2026-12-18"));
        frmPreview window(printer, state.text(TextId::PrintPreviewMenuItem), language);
        shown(QStringLiteral("frmPreview"), window);
    }
    {
        frmImportChannels window(state, QStringLiteral("dealer.dat"), {1, 2, 4});
        shown(QStringLiteral("frmImportChannels"), window);
    }
    {
        WidgetPrompter prompter(state);
        whenModalShows<QMessageBox>([&visit](QMessageBox &box) {
            visit(QStringLiteral("message box"), box);
            box.accept();
        });
        prompter.ask(nullptr,
            {QMessageBox::Critical, ProductName, state.text(TextId::CannotOpenPort), QMessageBox::Ok,
                QMessageBox::NoButton, state.text(TextId::NoDevice)});
    }
}

// The texts a window shows: its title, captions, list entries, headers and cells, menu entries.
QStringList visibleTexts(QWidget &window)
{
    QStringList texts{window.windowTitle()};
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(&window))
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget))
            texts.append(label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            texts.append(button->text());
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            texts.append(group->title());
        else if (auto *list = qobject_cast<QComboBox *>(widget)) {
            for (int k = 0; k < list->count(); ++k)
                texts.append(list->itemText(k));
        } else if (auto *tree = qobject_cast<QTreeWidget *>(widget)) {
            for (QTreeWidgetItemIterator item(tree); *item; ++item)
                texts.append((*item)->text(0));
        } else if (auto *text = qobject_cast<QPlainTextEdit *>(widget))
            texts.append(text->toPlainText().split(u'\n'));
        else if (auto *view = qobject_cast<QAbstractItemView *>(widget); view && view->model()) {
            const QAbstractItemModel &model = *view->model();
            for (int column = 0; column < model.columnCount(); ++column)
                texts.append(model.headerData(column, Qt::Horizontal).toString());
            for (int row = 0; row < std::min(model.rowCount(), 8); ++row) {
                for (int column = 0; column < model.columnCount(); ++column)
                    texts.append(model.index(row, column).data().toString());
            }
        } else if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
            for (int k = 0; k < tabs->count(); ++k)
                texts.append(tabs->tabText(k));
        }
    }
    if (auto *menu = qobject_cast<QMenu *>(&window)) {
        for (const QAction *action : menu->actions())
            texts.append(action->text());
    }
    for (const QToolBar *bar : window.findChildren<QToolBar *>()) {
        for (const QAction *action : bar->actions())
            texts.append(action->text());
    }
    return texts;
}

// The Latin words that may stand in a Chinese window: those the table's Chinese texts hold too
// (names such as CTCSS or CSV, kept in English in both languages), the product's name, units, the
// key function TDR (the radio's own name for it) and the main window's title, whose form
// "[100 - 550 MHz]{ FileName: ...]" is the same in both languages.
QSet<QString> wordsKeptInChinese()
{
    static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
    QSet<QString> words{QStringLiteral("MHz"), QStringLiteral("Mhz"), QStringLiteral("KHz"), QStringLiteral("kHz"),
        QStringLiteral("Hz"), QStringLiteral("ms"), QStringLiteral("dB"), QStringLiteral("TDR"),
        QStringLiteral("FileName")};
    QStringList kept{ProductName};
    for (const NamedText &named : NamedTexts)
        kept.append(TextTable::builtIn().text(named.id, 1));
    for (const QString &text : std::as_const(kept)) {
        for (const QRegularExpressionMatch &match : latinWord.globalMatch(text))
            words.insert(match.captured());
    }
    return words;
}

bool hasChinese(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= u'\u4e00' && c <= u'\u9fff') || (c >= u'\u3000' && c <= u'\u303f')
            || (c >= u'\uff00' && c <= u'\uffef');
    });
}

// The English words of a text in Latin letters alone, which a Chinese window should not show: a
// word of two letters or more, not part of a code or a number ("D023N", "0x3D2"), a path or a
// file name, and not kept in Chinese. A text with Chinese in it gives none, and so does a byte in
// hexadecimal (the memory map's cells).
QStringList strayEnglish(const QString &text, const QSet<QString> &kept)
{
    static const QRegularExpression hexByte(QStringLiteral("^[0-9A-F]{2}$"));
    if (hasChinese(text) || hexByte.match(text).hasMatch())
        return {};
    static const QRegularExpression token(QStringLiteral("[^\\s:：,，;；()（）\\[\\]<>\"“”]+"));
    static const QRegularExpression word(QStringLiteral("^[A-Za-z]{2,}$"));
    QStringList stray;
    for (const QRegularExpressionMatch &match : token.globalMatch(QString(text).remove(u'&'))) {
        const QString part = match.captured();
        if (part.contains(u'/') || part.contains(u'.') || part.contains(u'_'))
            continue; // a path or a file name
        for (const QString &piece : part.split(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")))) {
            if (word.match(piece).hasMatch() && !kept.contains(piece))
                stray.append(piece);
        }
    }
    return stray;
}

} // namespace

class tst_EveryWindow : public QObject
{
    Q_OBJECT

private slots:
    void chineseWindowsShowNoStrayEnglish();
    void focusableControlsHaveNames_data();
    void focusableControlsHaveNames();
};

// Every window in Chinese: no visible text is in Latin letters alone, beyond names, units, numbers
// and the words the text table keeps in English in its Chinese texts.
void tst_EveryWindow::chineseWindowsShowNoStrayEnglish()
{
    const QSet<QString> kept = wordsKeptInChinese();
    QStringList found;
    QStringList visited;
    visitEveryWindow(1, [&](const QString &window, QWidget &widget) {
        visited.append(window);
        for (const QString &text : visibleTexts(widget)) {
            const QStringList stray = strayEnglish(text, kept);
            if (!stray.isEmpty())
                found.append(QStringLiteral("%1: \"%2\" (%3)").arg(window, text, stray.join(u' ')));
        }
    });
    QVERIFY2(visited.size() > 15, qPrintable(visited.join(u' ')));
    found.removeDuplicates();
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

void tst_EveryWindow::focusableControlsHaveNames_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 0;
    QTest::newRow("Chinese") << 1;
}

// Every shown control that takes the focus has a name for a screen reader, and a name that says
// something: not its object name, which is all a reader falls back to without one.
void tst_EveryWindow::focusableControlsHaveNames()
{
    QFETCH(int, language);
    QStringList unnamed;
    visitEveryWindow(language, [&](const QString &window, QWidget &top) {
        QList<QWidget *> widgets = top.findChildren<QWidget *>();
        widgets.prepend(&top);
        for (QWidget *widget : std::as_const(widgets)) {
            // A part that lends its focus to its control (a spin box's text) is named with it.
            if (!widget->isVisibleTo(&top) || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus)
                || widget->focusProxy())
                continue;
            QWidget *named = widget;
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(named);
            const QString name = accessible ? accessible->text(QAccessible::Name).trimmed() : QString();
            if (name.isEmpty() || name == named->objectName())
                unnamed.append(
                    QStringLiteral("%1: %2 %3 \"%4\" in %5 %6")
                        .arg(window, QString::fromLatin1(named->metaObject()->className()), named->objectName(), name,
                            QString::fromLatin1(named->parentWidget()->metaObject()->className()),
                            named->parentWidget()->objectName()));
        }
    });
    unnamed.removeDuplicates();
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
}

QTEST_MAIN(tst_EveryWindow)
#include "tst_EveryWindow.moc"
