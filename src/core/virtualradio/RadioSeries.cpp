/*
 * Plays one radio after another on a single emulator by letting two single-shot timers hand over
 * to each other. The end of a session starts the take-off timer, a read or write frame stops it
 * again, and its timeout empties the cable and starts the absence timer, whose timeout brings the
 * next radio. The chain stops at the last radio, whose number stays current.
 */
#include "core/virtualradio/RadioSeries.h"

#include "core/protocol/CloneFrames.h"

namespace vx48 {

RadioSeries::RadioSeries(RadioEmulator &radio, const Options &options, QObject *parent)
    : QObject(parent)
    , m_radio(radio)
    , m_options(options)
    , m_fresh(radio.memory())
{
    for (QTimer *timer : {&m_takeOff, &m_absent})
        timer->setSingleShot(true);
    connect(&m_takeOff, &QTimer::timeout, this, &RadioSeries::takeOff);
    connect(&m_absent, &QTimer::timeout, this, &RadioSeries::bringNext);
    connect(&radio, &RadioEmulator::sessionEnded, this, [this] { m_takeOff.start(m_options.takeOffMs); });
    connect(&radio, &RadioEmulator::frameReceived, this, &RadioSeries::onFrame);
    // bringNext() only sees radios from the second on, so a failing first one is set up here.
    if (m_options.failingRadio == 1)
        makeFailing();
}

// A transfer under way keeps the radio on the cable; an identification alone does not (a
// program looking for the next radio sends it).
void RadioSeries::onFrame(const QByteArray &frame)
{
    const auto command = frame.isEmpty() ? quint8(0) : quint8(frame.front());
    if (command == CloneFrames::ReadCommand || command == CloneFrames::WriteCommand)
        m_takeOff.stop();
    if (command == CloneFrames::WriteCommand)
        ++m_writes;
}

void RadioSeries::takeOff()
{
    m_radio.setPresent(false);
    emit radioTakenOff(m_current, m_radio.image());
    if (m_current >= m_options.count) {
        emit allTakenOff();
        return;
    }
    m_absent.start(m_options.absentMs);
}

void RadioSeries::bringNext()
{
    ++m_current;
    // The write count belongs to one radio, and makeFailing() falls silent as soon as it reaches
    // 64.
    m_writes = 0;
    m_radio.setReplyFilter({});
    m_radio.replaceRadio(m_fresh);
    if (m_current == m_options.failingRadio)
        makeFailing();
    m_radio.setPresent(true);
}

void RadioSeries::makeFailing()
{
    m_radio.setReplyFilter([this](const QByteArray &, const QByteArray &reply) {
        return m_writes > FailingAfterWrites ? QByteArray() : reply;
    });
}

} // namespace vx48
