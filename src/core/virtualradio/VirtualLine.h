#pragma once

#include "core/protocol/LinkTiming.h"

#include <QByteArray>
#include <QIODevice>

#include <map>

namespace vx48 {

class RadioResponder;
class VirtualClock;

// The program's end of a line to a virtual radio on a virtual clock. What the program writes
// reaches the radio's responder frame by frame as it recognises them (a byte that starts no frame
// is dropped), and each reply comes back once the frame and the reply have crossed the line at its
// timing. Closing the line drops whatever is still on its way.
//
// A line that does something else with the replies (late, lost, cut short) overrides carry().
class VirtualLine : public QIODevice
{
public:
    // The line is open from the start; clock and radio must outlive it.
    VirtualLine(VirtualClock &clock, RadioResponder &radio, const LineTiming &line);
    ~VirtualLine() override;

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    void close() override;

    // Bytes that reach the program delayNs from now, as if the radio had sent them.
    void deliverIn(qint64 delayNs, const QByteArray &bytes);
    // Whether bytes are still on their way to the program.
    bool carrying() const { return !m_onTheWay.empty(); }
    const LineTiming &timing() const { return m_line; }

protected:
    // What the line does with the radio's reply to frame (empty when it gives none): by default
    // the reply arrives whole once the frame and the reply have crossed the line.
    virtual void carry(const QByteArray &frame, const QByteArray &reply);

    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    void takeFrames();
    void dropOnTheWay();

    VirtualClock &m_clock;
    RadioResponder &m_radio;
    const LineTiming m_line;
    QByteArray m_sent; // bytes the radio has not taken as a frame yet
    QByteArray m_received;
    quint64 m_lastDelivery = 0;
    std::map<quint64, quint64> m_onTheWay; // the clock's timer of each delivery still to come
};

} // namespace vx48
