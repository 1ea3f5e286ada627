#pragma once

#include "core/protocol/CloneFrames.h"
#include "core/virtualradio/RadioResponder.h"

#include <QByteArray>

#include <map>
#include <optional>

namespace vx48 {

// Test mode: reads the stored tuning values, takes live values, stores a value, until "DONE".
// Live values last only while test mode lasts; a new entry starts without any.
// memory is the radio's address space (RadioResponse::AddressSpace bytes).
class TestModeResponder final : public RadioResponder
{
public:
    TestModeResponder(QByteArray ident, const BandLimits &bands, QByteArray &memory)
        : m_ident(std::move(ident))
        , m_bands(bands)
        , m_memory(memory)
    {
    }

    Scan scan(QByteArrayView input) const override;
    Response respond(QByteArrayView frame) override;
    QByteArrayView ident() const override { return m_ident; }
    bool inSession() const override { return m_active; }
    void drop() override { m_active = false; }

    std::optional<int> liveValue(int code) const
    {
        const auto value = m_live.find(code);
        return value == m_live.end() ? std::nullopt : std::optional(value->second);
    }
    int storedValue(int code) const;

private:
    QByteArray valueReply(QByteArrayView frame) const;
    QByteArray setLive(QByteArrayView frame);
    QByteArray store(QByteArrayView frame);

    const QByteArray m_ident;
    const BandLimits m_bands;
    QByteArray &m_memory;
    bool m_active = false;
    std::map<int, int> m_live;
};

} // namespace vx48
