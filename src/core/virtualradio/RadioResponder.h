#pragma once

#include "core/protocol/CloneFrames.h"

#include <QByteArray>
#include <QByteArrayView>

namespace vx48 {

// The radio's side of one protocol: recognises the frames in the received bytes and answers
// them. The emulator does the rest (the line, the pacing, the record of frames).
class RadioResponder
{
public:
    // What the bytes at the front of the input are, as far as the protocol can tell.
    struct Scan
    {
        enum class Kind {
            Incomplete, // the start of a frame: wait for more bytes
            Unknown, // the first byte starts no frame: drop it
            Frame, // a complete frame of `length` bytes
        };
        Kind kind = Kind::Unknown;
        qsizetype length = 0;

        static Scan incomplete() { return {Kind::Incomplete, 0}; }
        static Scan unknown() { return {Kind::Unknown, 0}; }
        static Scan frame(qsizetype length) { return {Kind::Frame, length}; }
        // A frame of `length` bytes of which `available` have arrived.
        static Scan ofLength(qsizetype available, qsizetype length)
        {
            return available < length ? incomplete() : frame(length);
        }
    };

    // What the radio does about one frame.
    struct Response
    {
        enum class Session { Continues, Ended, Aborted };
        QByteArray reply;
        Session session = Session::Continues;
    };

    virtual ~RadioResponder() = default;
    // input is not empty.
    virtual Scan scan(QByteArrayView input) const = 0;
    // frame is a complete frame that scan() found.
    virtual Response respond(QByteArrayView frame) = 0;
    // The identification that starts a session of this protocol.
    virtual QByteArrayView ident() const = 0;
    // Whether a session of this protocol is going on.
    virtual bool inSession() const = 0;
    // Ends the session without a word (the other protocol has started).
    virtual void drop() = 0;
};

namespace RadioResponse {

// The radio's 64 KiB address space.
inline constexpr int AddressSpace = 0x10000;

// Compares the input with a frame of fixed bytes.
RadioResponder::Scan scanFixed(QByteArrayView input, QByteArrayView fixed);

// 06, nine bytes the program does not look at (zeros), then the four band limits.
QByteArray identificationReply(const BandLimits &bands);

} // namespace RadioResponse

} // namespace vx48
