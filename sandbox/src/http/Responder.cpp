/*
 * A handle that forwards one answer or a drop to its connection, provided the connection still
 * exists and still waits for this sequence.
 */
#include "http/Responder.h"

#include "http/HttpConnection.h"

Responder::Responder(HttpConnection *connection, quint64 sequence)
    : m_connection(connection)
    , m_sequence(sequence)
{}

void Responder::send(const HttpResponse &response) const
{
    if (isOpen()) {
        m_connection->respond(m_sequence, response);
    }
}

void Responder::drop() const
{
    if (isOpen()) {
        m_connection->drop(m_sequence);
    }
}

bool Responder::isOpen() const
{
    // The QPointer becomes null once the connection deletes itself, so late calls do nothing.
    return m_connection && m_connection->isAwaiting(m_sequence);
}
