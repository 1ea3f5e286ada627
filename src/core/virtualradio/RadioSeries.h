#pragma once

#include "core/image/MemoryImage.h"
#include "core/virtualradio/RadioEmulator.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

namespace vx48 {

// Several radios in turn on one virtual radio's cable, as a dealer programs them: once a radio's
// clone session has ended (with "DONE" or the abort byte) and no further transfer follows within
// takeOffMs (the read-back of a verify does), the radio is taken off; the cable stays empty for
// absentMs, then a fresh radio, holding the memory the first one started with, takes its place.
//
// For testing the programs that write many radios, one radio of the series (failingRadio) can be
// made to fail: after half of a write's frames it stops answering anything.
class RadioSeries : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        int count = 1;
        int takeOffMs = 1500;
        int absentMs = 4000;
        int failingRadio = 0; // 1..count; 0 for none
    };

    // The write frames a failing radio answers before it falls silent.
    static constexpr int FailingAfterWrites = 63;

    RadioSeries(RadioEmulator &radio, const Options &options, QObject *parent = nullptr);

    // The number of the radio on the cable (or the last one taken off), 1..count.
    int current() const { return m_current; }

signals:
    // Radio number has been taken off, holding image.
    void radioTakenOff(int number, const vx48::MemoryImage &image);
    // The last radio has been taken off.
    void allTakenOff();

private:
    void onFrame(const QByteArray &frame);
    void takeOff();
    void bringNext();
    void makeFailing();

    RadioEmulator &m_radio;
    const Options m_options;
    const QByteArray m_fresh;
    int m_current = 1;
    int m_writes = 0;
    QTimer m_takeOff;
    QTimer m_absent;
};

} // namespace vx48
