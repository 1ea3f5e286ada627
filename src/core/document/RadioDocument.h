#pragma once

#include "core/document/Refusal.h"
#include "core/image/MemoryImage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vx48 {

// The whole radio as a YAML document meant for people: the model and band, the programmed
// channels, both VFOs, every function setting, the keys, the nonstandard tones and the power-on
// message and password, each by meaning, in a fixed order. What no named field describes is kept
// in a "bytes" section of addresses and hex, so that reading back a written document gives the
// same 4096 bytes for every image.
//
// Reading starts from the fresh image of the document's band, takes each named field through
// the rules of typing it, and then applies the bytes section. A field the document does not name
// keeps the fresh image's value; an unknown key is refused like a bad value.
namespace RadioDocument {

// The largest document read: a full one is some tens of kilobytes.
inline constexpr qsizetype MaxFileSize = 1024 * 1024;

struct Import
{
    std::optional<MemoryImage> image; // no value when anything was refused
    QList<Refusal> refused; // the first ones, when there are very many
    qsizetype unlistedRefusals = 0; // the others, only counted

    qsizetype refusedCount() const { return refused.size() + unlistedRefusals; }
    // The refusals as lines in the language languageIndex, and one more that counts those not
    // listed.
    QStringList refusalLines(int languageIndex) const;
};

// The document of image; writer names the program and version in the comments at the top.
QByteArray toYaml(const MemoryImage &image, const QString &writer);

// The image a document describes, or every refused value.
Import fromYaml(QByteArrayView yaml);

} // namespace RadioDocument

} // namespace vx48
