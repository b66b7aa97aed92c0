#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QSvgRenderer>
#include <QtQml/qqmlregistration.h>
#include <memory>

// A named glyph of the vendored Feather set, drawn in one colour.
class Icon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(int size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(bool valid READ isValid NOTIFY validChanged)

public:
    explicit Icon(QQuickItem *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    int size() const { return m_size; }
    void setSize(int size);
    // True when the name is a glyph of the set.
    bool isValid() const { return m_renderer != nullptr; }

    void paint(QPainter *painter) override;

    // The glyph's SVG text, empty for a name outside the set.
    static QByteArray source(const QString &name);

signals:
    void nameChanged();
    void colorChanged();
    void sizeChanged();
    void validChanged();

private:
    void reload();

    QString m_name;
    QColor m_color{0x5F, 0x5E, 0x5A};
    int m_size = 20;
    std::unique_ptr<QSvgRenderer> m_renderer;
};
