#include "core/document/RadioDocument.h"

#include "core/document/BytePatch.h"
#include "core/document/DocumentKeys.h"
#include "core/document/DocumentReader.h"
#include "core/document/DocumentWriter.h"
#include "core/text/TextTable.h"

#include <QRegularExpression>

namespace vx48::RadioDocument {

namespace {

// Each round leaves out the fields the last one refused. Should fields still be refused after
// that many rounds, every section but the model and band is left out and the bytes section
// carries the image.
constexpr int MaxRounds = 8;

// The key a refused path is left out by: a channel by its number, since leaving one out moves
// the places of the channels after it. A channel whose number or receive frequency is refused
// is left out whole.
QString droppedKey(const QString &path, const QList<int> &channels)
{
    static const QRegularExpression channelPath(QStringLiteral("^channels\\[(\\d+)\\](?:\\.(\\w+))?$"));
    const QRegularExpressionMatch match = channelPath.match(path);
    if (!match.hasMatch())
        return path;
    const int channel = channels.value(match.captured(1).toInt());
    const QString field = match.captured(2);
    const bool wholeChannel = field.isEmpty() || field == DocumentKeys::Number || field == DocumentKeys::RxMhz;
    return DocumentWriter::channelKey(channel, wholeChannel ? QString() : field);
}

// The sections that can be left out: all but the model and band, which every image has.
QSet<QString> everyNamedSection()
{
    QSet<QString> sections;
    for (const QString &section : DocumentKeys::sections()) {
        if (section != DocumentKeys::Model && section != DocumentKeys::Band)
            sections.insert(section);
    }
    return sections;
}

} // namespace

QByteArray toYaml(const MemoryImage &image, const QString &writer)
{
    DocumentWriter::Options options{writer, {}, {}};
    const auto withBytes = [&](const MemoryImage &named) {
        options.bytes = patchBetween(named, image);
        return DocumentWriter::write(image, options).yaml;
    };
    for (int round = 0; round < MaxRounds; ++round) {
        const DocumentWriter::Draft draft = DocumentWriter::write(image, options);
        const DocumentReader::Result named = DocumentReader::read(draft.yaml, DocumentReader::BytesSection::Ignore);
        if (named.refused.isEmpty())
            return withBytes(named.image);
        for (const Refusal &refusal : named.refused)
            options.dropped.insert(droppedKey(refusal.path, draft.channels));
    }
    options.dropped = everyNamedSection();
    const DocumentWriter::Draft draft = DocumentWriter::write(image, options);
    return withBytes(DocumentReader::read(draft.yaml, DocumentReader::BytesSection::Ignore).image);
}

Import fromYaml(QByteArrayView yaml)
{
    DocumentReader::Result read = DocumentReader::read(yaml, DocumentReader::BytesSection::Apply);
    if (!read.refused.isEmpty())
        return {std::nullopt, read.refused, read.unlistedRefusals};
    return {read.image, {}, 0};
}

QStringList Import::refusalLines(int languageIndex) const
{
    QStringList lines;
    for (const Refusal &refusal : refused)
        lines.append(refusal.text(languageIndex));
    if (unlistedRefusals > 0) {
        lines.append(
            TextTable::builtIn().text(TextId::MoreValuesRefused, languageIndex).arg(QString::number(unlistedRefusals)));
    }
    return lines;
}

} // namespace vx48::RadioDocument
