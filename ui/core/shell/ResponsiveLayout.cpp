#include "ResponsiveLayout.h"

namespace tivora {

// Setters emit only on a real change, and one changed signal covers every derived property.
void ResponsiveLayout::setWidth(int width)
{
    if (width == m_width)
        return;
    m_width = width;
    emit changed();
}

void ResponsiveLayout::setHeight(int height)
{
    if (height == m_height)
        return;
    m_height = height;
    emit changed();
}

} // namespace tivora
