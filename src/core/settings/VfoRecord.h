#pragma once

#include "core/image/ImageMap.h"
#include "core/image/RecordView.h"

namespace vx48 {

// A frequency-mode record (VFO-A or VFO-B): the record layout, of which the settings use the
// frequency, bandwidth, tones, power and step. Bytes 3-5 and 10-13 are never touched; bit 7 of
// byte 2 and bits 2-7 of the power byte are carried.
enum class VfoId { A, B };

template <typename Image> class BasicVfoRecord : public BasicRecordView<Image>
{
public:
    BasicVfoRecord(Image &image, VfoId vfo)
        : BasicRecordView<Image>(image, vfo == VfoId::A ? ImageMap::VfoARecord : ImageMap::VfoBRecord)
    {
    }
};

using VfoRecord = BasicVfoRecord<MemoryImage>;
using ConstVfoRecord = BasicVfoRecord<const MemoryImage>;

} // namespace vx48
