#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QtQml/qqml.h>

namespace tivora {

// Hand-held scanners type the code and press Enter faster than any person can. While
// active and no text field has focus, such a burst is taken as a scanned code.
class KeyboardWedge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    static constexpr int MinLength = 3;
    // Longest pause between two keys of one burst, and the longest average.
    static constexpr int MaxGapMs = 60;
    static constexpr int MaxAverageGapMs = 35;

    explicit KeyboardWedge(QObject *parent = nullptr);
    ~KeyboardWedge() override;

    bool active() const { return m_active; }
    void setActive(bool active);

signals:
    void activeChanged();
    void scanned(const QString &code);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reset();

    bool m_active = false;
    QString m_buffer;
    QElapsedTimer m_clock;
    qint64 m_lastAt = -1;
    qint64 m_totalGapMs = 0;
};

} // namespace tivora
