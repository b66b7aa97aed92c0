/*
 * Holds the window size and derives from its width whether the desktop layout and the split view
 * apply.
 */
#pragma once

#include <QObject>

namespace tivora {

// The window's size and the two breakpoints every screen lays itself out by.
class ResponsiveLayout : public QObject {
    Q_OBJECT
    Q_PROPERTY(int width READ width WRITE setWidth NOTIFY changed)
    Q_PROPERTY(int height READ height WRITE setHeight NOTIFY changed)
    Q_PROPERTY(bool isDesktop READ isDesktop NOTIFY changed)
    Q_PROPERTY(bool canSplit READ canSplit NOTIFY changed)
    Q_PROPERTY(int desktopBreakpoint READ desktopBreakpoint CONSTANT)
    Q_PROPERTY(int splitBreakpoint READ splitBreakpoint CONSTANT)

public:
    // Width at or above this is desktop; for example, 1100 is desktop but cannot split.
    static constexpr int DesktopBreakpoint = 1024;
    // Split needs at least 1180, so every split width is also desktop.
    static constexpr int SplitBreakpoint = 1180;

    using QObject::QObject;

    int width() const { return m_width; }
    int height() const { return m_height; }
    void setWidth(int width);
    void setHeight(int height);
    bool isDesktop() const { return m_width >= DesktopBreakpoint; }
    bool canSplit() const { return m_width >= SplitBreakpoint; }
    int desktopBreakpoint() const { return DesktopBreakpoint; }
    int splitBreakpoint() const { return SplitBreakpoint; }

signals:
    void changed();

private:
    // Before the first setWidth, 1280 makes the layout desktop and split.
    int m_width = 1280;
    int m_height = 840;
};

} // namespace tivora
