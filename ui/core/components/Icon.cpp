#include "Icon.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Feather first; the few glyphs it lacks (brand marks) are our own.
const QStringList kIconFolders{QStringLiteral(":/qt/qml/Tivora/Components/icons/feather/"),
                               QStringLiteral(":/qt/qml/Tivora/Components/icons/own/")};

} // namespace

Icon::Icon(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(m_size, m_size);
}

QByteArray Icon::source(const QString &name)
{
    // Names come from screens and data: only plain glyph names may reach the resource lookup.
    static const QRegularExpression plainName(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
    static QHash<QString, QByteArray> cache;
    if (!plainName.match(name).hasMatch())
        return {};
    const auto cached = cache.constFind(name);
    if (cached != cache.constEnd())
        return *cached;
    QByteArray text;
    for (const QString &folder : kIconFolders) {
        QFile file(folder + name + QStringLiteral(".svg"));
        if (file.open(QIODevice::ReadOnly)) {
            text = file.readAll();
            break;
        }
    }
    cache.insert(name, text);
    return text;
}

void Icon::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    reload();
    emit nameChanged();
}

void Icon::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    reload();
    emit colorChanged();
}

void Icon::setSize(int size)
{
    if (size == m_size)
        return;
    m_size = size;
    setImplicitSize(size, size);
    emit sizeChanged();
}

void Icon::reload()
{
    const bool wasValid = isValid();
    QByteArray text = source(m_name);
    m_renderer.reset();
    if (!text.isEmpty()) {
        // Alpha goes through the painter's opacity: colours in SVG attributes are plain RGB here.
        text.replace("currentColor", m_color.name(QColor::HexRgb).toLatin1());
        m_renderer = std::make_unique<QSvgRenderer>(text);
        if (!m_renderer->isValid())
            m_renderer.reset();
    }
    if (wasValid != isValid())
        emit validChanged();
    update();
}

void Icon::paint(QPainter *painter)
{
    if (!m_renderer)
        return;
    // Drawn as vectors into a texture of device pixels, so it stays sharp at any scale.
    const qreal side = std::min(width(), height());
    const QRectF target((width() - side) / 2, (height() - side) / 2, side, side);
    painter->setOpacity(m_color.alphaF());
    m_renderer->render(painter, target);
}
