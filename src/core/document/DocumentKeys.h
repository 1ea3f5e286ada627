#pragma once

#include <QString>
#include <QStringList>

namespace vx48::DocumentKeys {

// The sections of a document, in the order they are written.
inline const QString Model = QStringLiteral("model");
inline const QString Band = QStringLiteral("band");
inline const QString Channels = QStringLiteral("channels");
inline const QString VfoA = QStringLiteral("vfo_a");
inline const QString VfoB = QStringLiteral("vfo_b");
inline const QString Settings = QStringLiteral("settings");
inline const QString Keys = QStringLiteral("keys");
inline const QString Nonstandard = QStringLiteral("nonstandard");
inline const QString Bytes = QStringLiteral("bytes");

inline QStringList sections()
{
    return {Model, Band, Channels, VfoA, VfoB, Settings, Keys, Nonstandard, Bytes};
}

// The fields of a channel, in the order they are written.
inline const QString Number = QStringLiteral("number");
inline const QString RxMhz = QStringLiteral("rx_mhz");
inline const QString TxMhz = QStringLiteral("tx_mhz");
inline const QString RxTone = QStringLiteral("rx_tone");
inline const QString TxTone = QStringLiteral("tx_tone");
inline const QString Power = QStringLiteral("power");
inline const QString Bandwidth = QStringLiteral("bandwidth");
inline const QString Scan = QStringLiteral("scan");
inline const QString Bcl = QStringLiteral("bcl");
inline const QString Vox = QStringLiteral("vox");
inline const QString Option = QStringLiteral("option");
inline const QString Name = QStringLiteral("name");

inline QStringList channelFields()
{
    return {Number, RxMhz, TxMhz, RxTone, TxTone, Power, Bandwidth, Scan, Bcl, Vox, Option, Name};
}

// The nonstandard section.
inline const QString Enabled = QStringLiteral("enabled");
inline const QString Ctcss = QStringLiteral("ctcss");
inline const QString Dcs = QStringLiteral("dcs");

// An entry of the bytes section.
inline const QString Address = QStringLiteral("address");
inline const QString Hex = QStringLiteral("hex");
inline const QString Mask = QStringLiteral("mask");

// The key of a setting or VFO field by its name: lower case, words joined by "_"
// ("Power-on display" is power_on_display, "RX tone" rx_tone).
inline QString keyOfName(const char *name)
{
    QString key = QString::fromLatin1(name).toLower();
    key.replace(u' ', u'_');
    key.replace(u'-', u'_');
    return key;
}

inline QString vfoSection(int k)
{
    return k == 0 ? VfoA : VfoB;
}

} // namespace vx48::DocumentKeys
