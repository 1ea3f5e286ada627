#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace vx48 {

// Why a chain of the test mode failed: the frame whose reply was missing or wrong, and what came
// in its place.
struct TestModeFailure
{
    enum class Step { Enter, Read, Set, LeaveLive, Store };
    enum class Fault {
        NoReply, // nothing within the reply's time
        Refused, // 15 (NAK) first
        BadReply, // other bytes than the reply
        StrayBytes, // bytes beyond a reply, or bytes that answer no frame
    };

    Step step = Step::Enter;
    Fault fault = Fault::NoReply;
    QByteArray reply; // what came instead of the reply
    int value = 0; // the value a Set or Store frame carried

    // The fault of what came instead of a reply (empty: nothing came).
    static Fault faultOf(QByteArrayView received);

    // "The radio did not confirm storing the value 77: it refused (NAK)".
    QString text(int languageIndex) const;
};

} // namespace vx48
