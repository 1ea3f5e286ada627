#pragma once

#include "core/channels/ChannelBatch.h"
#include "core/text/TextId.h"

#include <QHash>
#include <QList>
#include <QRandomGenerator>
#include <QWidget>

#include <array>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vx48 {

class AppState;
class ChannelRowsEdit;
class ChannelTable;
class MemoryImage;
class Prompter;

// The batch edit window: fills a range of channels of the channel table in one operation
// (ChannelBatch has the rules). It is a child window that stays open while the user works
// elsewhere; it takes its captions and lists in the language current when it opens and keeps
// them until it closes.
//
// Apply ("Command1_0") leaves the box that has the focus, so its rules run, and emits
// applyRequested with the fill of the range (a chosen signalling start that is a nonstandard
// tone without a value is refused with a message instead); the owner pushes it onto the undo stack as one
// step (ChannelForm::pushEdit). The window itself never changes the table. Close
// ("Command1_1") closes the window, or the MDI sub-window that holds it; closed() tells the
// owner, whichever way the window was closed.
//
// A box's rules run when it is left (Tab, Enter, a click elsewhere): channel numbers are put in
// order, a start frequency outside the limits becomes the limit with the message "Frequency is
// out of range.", frequencies, offsets and steps go onto the channel grids. Enter moves on as
// Tab does; Escape closes the window, as Close does; Up and Down count the channel and interval
// boxes round.
//
// Every captioned field has an Alt+letter key, chosen from the English captions (fields under one
// caption share it) and kept off the keys given to keepKeysFree (the main menus').
//
// Signalling drawn at random comes from a generator of the window's own, seeded once from
// the system's generator when the window opens.
class FrmBatch : public QWidget
{
    Q_OBJECT

public:
    // image tells which nonstandard tones have a value when Apply is pressed.
    FrmBatch(ChannelTable &cells, const MemoryImage &image, const AppState &state, Prompter &prompter,
        QWidget *parent = nullptr);

    // Sets every caption and list entry in the current language; the choices stay.
    void RefreshBatchFace();
    // Gives the fields access keys other than keys (the keys of the window's owner, "FEPCSH").
    void keepKeysFree(const QString &keys);
    // The values the window shows.
    ChannelBatch::BatchValues values() const;

    QSize sizeHint() const override;

signals:
    // Apply was pressed: the range filled as one edit of the cells.
    void applyRequested(const ChannelRowsEdit &edit);
    // The window was closed.
    void closed();

public slots:
    void ApplyBatch();
    void closeWindow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct SignallingControls
    {
        QGroupBox *group = nullptr;
        QLabel *heading = nullptr;
        QComboBox *list = nullptr;
        QLabel *intervalLabel = nullptr;
        QLineEdit *interval = nullptr;
        QCheckBox *random = nullptr;
        std::array<QRadioButton *, 2> direction{};
    };

    void createControls();
    void showCaptions();
    QList<std::pair<QWidget *, QString>> captions() const;
    void markAccessKeys(const QList<std::pair<QWidget *, QString>> &english);
    QGroupBox *createRangeGroup();
    QGridLayout *groupGrid(QGroupBox *group, QLabel *heading);
    QGroupBox *createReceiveGroup();
    QGroupBox *createTransmitGroup();
    QGroupBox *createSignallingGroup(int k);
    QGroupBox *createCommonGroup();
    QLineEdit *addBox(ChannelBatch::Box kind, const QString &name);
    QRadioButton *addOption(const QString &name, QButtonGroup *group);
    std::array<QRadioButton *, 2> addDirection(const QString &name);
    QComboBox *addList(const QString &name, int contentsLength);

    // Shows values; with shown (what the controls show now) only the values that differ.
    void showValues(const ChannelBatch::BatchValues &values, const ChannelBatch::BatchValues *shown = nullptr);
    void showEnabling(const ChannelBatch::BatchValues &values);
    void choiceChanged();
    void leaveBox(QLineEdit *box);
    bool boxKeyPressed(QLineEdit &box, const QKeyEvent &key);
    QString text(TextId id) const;
    void warnOutOfRange();

    ChannelTable &m_cells;
    const MemoryImage &m_image;
    const AppState &m_state;
    Prompter &m_prompter;
    QRandomGenerator m_random;
    int m_language = 0;
    QString m_keptKeys;
    bool m_showing = false;
    bool m_closing = false;
    QHash<const QLineEdit *, ChannelBatch::Box> m_boxes;

    QLabel *m_areaLabel = nullptr;
    std::array<QRadioButton *, 2> m_range{};
    std::array<QLineEdit *, 2> m_channel{};
    QLabel *m_toLabel = nullptr;

    QLabel *m_receiveHeading = nullptr;
    QLabel *m_receiveStartLabel = nullptr;
    QLineEdit *m_receiveStart = nullptr;
    QLabel *m_receiveStepLabel = nullptr;
    QLineEdit *m_receiveStep = nullptr;
    std::array<QRadioButton *, 2> m_receiveDirection{};

    QLabel *m_transmitHeading = nullptr;
    std::array<QRadioButton *, 3> m_transmitChoice{};
    QLineEdit *m_offset = nullptr;
    std::array<QRadioButton *, 2> m_offsetDirection{};
    QLineEdit *m_transmitStart = nullptr;
    QLabel *m_transmitStepLabel = nullptr;
    QLineEdit *m_transmitStep = nullptr;
    std::array<QRadioButton *, 2> m_transmitDirection{};
    std::array<QLabel *, 2> m_stepHints{};

    std::array<SignallingControls, 2> m_signalling;
    QLabel *m_receiveListLabel = nullptr;
    std::array<QRadioButton *, 2> m_transmitSignallingChoice{};

    // The common lists and their labels, in the order of the common fields.
    std::vector<QComboBox *> m_common;
    std::vector<QLabel *> m_commonLabels;
    QLabel *m_nameLabel = nullptr;
    QLineEdit *m_name = nullptr;

    QPushButton *m_apply = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace vx48
