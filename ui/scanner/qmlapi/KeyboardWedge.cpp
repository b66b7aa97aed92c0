#include "KeyboardWedge.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace tivora {

namespace {

bool typingIntoAField()
{
    const QObject *focus = QGuiApplication::focusObject();
    return focus && (focus->inherits("QQuickTextInput") || focus->inherits("QQuickTextEdit"));
}

} // namespace

KeyboardWedge::KeyboardWedge(QObject *parent)
    : QObject(parent)
{
    m_clock.start();
}

KeyboardWedge::~KeyboardWedge()
{
    setActive(false);
}

void KeyboardWedge::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    reset();
    if (active)
        qApp->installEventFilter(this);
    else if (qApp)
        qApp->removeEventFilter(this);
    emit activeChanged();
}

void KeyboardWedge::reset()
{
    m_buffer.clear();
    m_totalGapMs = 0;
    m_lastAt = -1;
}

bool KeyboardWedge::eventFilter(QObject *watched, QEvent *event)
{
    // Every key reaches the filter once per receiver on its way; only the window's copy counts.
    if (event->type() != QEvent::KeyPress || !watched->isWindowType())
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (typingIntoAField()) {
        reset();
        return false;
    }
    // The time the key was pressed, not when it reached us: keys can queue up while the
    // interface is busy, and a person's slow typing must not turn into a burst.
    const qint64 at = key->timestamp() != 0 ? qint64(key->timestamp()) : m_clock.elapsed();
    const qint64 gap = m_lastAt >= 0 ? at - m_lastAt : 0;
    if (gap > MaxGapMs)
        reset();
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        const bool burst = m_buffer.size() >= MinLength && gap <= MaxGapMs &&
                           m_totalGapMs <= qint64(MaxAverageGapMs) * (m_buffer.size() - 1);
        const QString code = m_buffer;
        reset();
        if (!burst)
            return false;
        emit scanned(code);
        return true;
    }
    const QString text = key->text();
    if (text.size() != 1 || !text.at(0).isPrint()) {
        reset();
        return false;
    }
    if (!m_buffer.isEmpty())
        m_totalGapMs += gap;
    m_buffer.append(text);
    m_lastAt = at;
    return false;
}

} // namespace tivora
