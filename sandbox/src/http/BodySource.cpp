#include "http/BodySource.h"

FileBody::FileBody(const QString &path)
    : m_file(path)
{
    if (m_file.open(QIODevice::ReadOnly)) {
        m_size = m_file.size();
    }
}

std::optional<QByteArray> FileBody::read(qint64 maxBytes)
{
    const QByteArray bytes = m_file.read(std::min(maxBytes, m_size - m_position));
    // A file that shrank while it was sent cannot give what was announced.
    if (bytes.isEmpty() && maxBytes > 0 && m_position < m_size) {
        return std::nullopt;
    }
    m_position += bytes.size();
    return bytes;
}
