#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QSocketNotifier;

namespace vx48 {

// The settings a client has given its end of the line.
struct LineSettings
{
    qint32 baudRate = 0; // 0: a rate without a number of its own
    int dataBits = 8;
    int stopBits = 1;
    bool parity = false;

    // A byte on the line: a start bit, the data bits, a parity bit if any and the stop bits.
    int bitsPerByte() const { return 1 + dataBits + (parity ? 1 : 0) + stopBits; }
};

// The master side of a pseudo-terminal: a serial port opens the slave device (slavePath()) and
// the owner of this object plays the device at the far end of the line.
//
// The slave starts in raw mode (no echo, no line editing). One descriptor of the slave stays open
// as long as this object lives, so a client that opens and closes the device never hangs up the
// line. Descriptors are close-on-exec. Pseudo-terminals need a Unix system: elsewhere open() fails.
class PseudoTerminal : public QObject
{
    Q_OBJECT

public:
    explicit PseudoTerminal(QObject *parent = nullptr);
    ~PseudoTerminal() override;

    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    // Creates the pseudo-terminal. False with the system's reason in *error.
    bool open(QString *error = nullptr);
    bool isOpen() const { return m_master.isValid(); }

    // The device a client opens, e.g. "/dev/pts/7"; empty until open() succeeded.
    QString slavePath() const { return m_slavePath; }

    // The line settings of the device as the client set them last; nullopt before open().
    std::optional<LineSettings> lineSettings() const;

    // The bytes the client wrote that were not taken yet.
    QByteArray readAll();

    // Sends bytes to the client, in order; what the line does not take at once is kept and sent
    // as soon as it can.
    void write(QByteArrayView bytes);
    qsizetype bytesToWrite() const { return m_output.size(); }

signals:
    // The client wrote bytes.
    void readyRead();

private:
    // Owns one file descriptor.
    class Descriptor
    {
    public:
        Descriptor() = default;
        explicit Descriptor(int fd)
            : m_fd(fd)
        {
        }
        ~Descriptor() { reset(); }
        Descriptor(const Descriptor &) = delete;
        Descriptor &operator=(const Descriptor &) = delete;

        int get() const { return m_fd; }
        bool isValid() const { return m_fd >= 0; }
        void reset(int fd = -1);

    private:
        int m_fd = -1;
    };

    bool fail(QString *error, const QString &step);
    void watch();
    void flushOutput();
    void stopReading();

    // Declared before the notifiers, so that these outlive them.
    Descriptor m_master;
    Descriptor m_slave;
    QString m_slavePath;
    QByteArray m_output;
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
};

} // namespace vx48
