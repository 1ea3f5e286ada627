/*
 * Sorts the bytes received in place of a reply into a fault and builds the user's sentence for a
 * failed chain. The sentence joins two texts from the built-in table, one chosen by the step and
 * one by the fault, both looked up with the same language index.
 */
#include "core/protocol/TestModeFailure.h"

#include "core/protocol/TestModeFrames.h"
#include "core/text/TextTable.h"

namespace vx48 {

namespace {

QString tableText(TextId id, int languageIndex)
{
    return TextTable::builtIn().text(id, languageIndex);
}

QString stepText(const TestModeFailure &failure, int languageIndex)
{
    using Step = TestModeFailure::Step;
    switch (failure.step) {
    case Step::Enter:
        return tableText(TextId::TuneEnterFailed, languageIndex);
    case Step::Read:
        return tableText(TextId::TuneReadFailed, languageIndex);
    case Step::Set:
        return tableText(TextId::TuneSetFailed, languageIndex).arg(failure.value);
    case Step::LeaveLive:
        return tableText(TextId::TuneLiveEndFailed, languageIndex);
    case Step::Store:
        return tableText(TextId::TuneStoreFailed, languageIndex).arg(failure.value);
    }
    return {};
}

QString faultText(const TestModeFailure &failure, int languageIndex)
{
    using Fault = TestModeFailure::Fault;
    switch (failure.fault) {
    case Fault::NoReply:
        return tableText(TextId::TuneNoReply, languageIndex);
    case Fault::Refused:
        return tableText(TextId::TuneRefused, languageIndex);
    case Fault::BadReply:
        return tableText(TextId::TuneBadReply, languageIndex)
            .arg(QString::fromLatin1(failure.reply.toHex(' ').toUpper()));
    case Fault::StrayBytes:
        return tableText(TextId::TuneStrayBytes, languageIndex);
    }
    return {};
}

} // namespace

TestModeFailure::Fault TestModeFailure::faultOf(QByteArrayView received)
{
    if (received.isEmpty())
        return Fault::NoReply;
    // The first byte alone decides, so 15 followed by other bytes still counts as refused.
    // StrayBytes is never returned here; the caller that sees such bytes sets it.
    return quint8(received.front()) == TestModeFrames::NegativeAcknowledge ? Fault::Refused : Fault::BadReply;
}

QString TestModeFailure::text(int languageIndex) const
{
    // Both texts go into one arg() call, so a %1 inside the first is not replaced by the second.
    return tableText(TextId::LabelledReason, languageIndex)
        .arg(stepText(*this, languageIndex), faultText(*this, languageIndex));
}

} // namespace vx48
