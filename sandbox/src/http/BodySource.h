#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

// A response body handed out in pieces as the socket drains, so a large file never sits
// in memory whole.
class BodySource {
public:
    virtual ~BodySource() = default;
    virtual qint64 size() const = 0;
    // The next bytes, at most maxBytes; nullopt when reading failed.
    virtual std::optional<QByteArray> read(qint64 maxBytes) = 0;
};

// A file on disk, opened when made (check isOpen()).
class FileBody : public BodySource {
public:
    explicit FileBody(const QString &path);

    bool isOpen() const { return m_file.isOpen(); }
    qint64 size() const override { return m_size; }
    std::optional<QByteArray> read(qint64 maxBytes) override;

protected:
    qint64 position() const { return m_position; }

private:
    QFile m_file;
    qint64 m_size = 0;
    qint64 m_position = 0;
};

// Bytes already in memory, handed out in pieces like a file (so they can be paced).
class BytesBody : public BodySource {
public:
    explicit BytesBody(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {}

    qint64 size() const override { return m_bytes.size(); }
    std::optional<QByteArray> read(qint64 maxBytes) override
    {
        const QByteArray slice = m_bytes.mid(m_position, maxBytes);
        m_position += slice.size();
        return slice;
    }

private:
    QByteArray m_bytes;
    qint64 m_position = 0;
};
