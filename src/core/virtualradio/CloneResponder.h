#pragma once

#include "core/protocol/CloneFrames.h"
#include "core/virtualradio/RadioResponder.h"

#include <QByteArray>

namespace vx48 {

// The clone protocol. A session starts with the identification; then come read requests, write
// frames, and "DONE" or the abort byte, which end it. The program may start again with the
// identification at any time.
// memory is the radio's address space (RadioResponse::AddressSpace bytes).
class CloneResponder final : public RadioResponder
{
public:
    CloneResponder(QByteArray ident, const BandLimits &bands, QByteArray &memory)
        : m_ident(std::move(ident))
        , m_bands(bands)
        , m_memory(memory)
    {
    }

    Scan scan(QByteArrayView input) const override;
    Response respond(QByteArrayView frame) override;
    QByteArrayView ident() const override { return m_ident; }
    bool inSession() const override { return m_identified; }
    void drop() override { m_identified = false; }

private:
    Scan scanSessionFrame(QByteArrayView input) const;
    QByteArray readReply(QByteArrayView request) const;
    QByteArray storeWrite(QByteArrayView frame);
    Response endSession(Response::Session how);

    const QByteArray m_ident;
    const BandLimits m_bands;
    QByteArray &m_memory;
    bool m_identified = false;
};

} // namespace vx48
