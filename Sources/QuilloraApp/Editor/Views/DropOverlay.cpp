#include "Editor/Views/DropOverlay.h"

#include "Localization/L10n.h"
#include "Support/Fonts.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilloraTheme.h"

#include <QPainter>

namespace quillora {

DropOverlay::DropOverlay(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dropOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void DropOverlay::place()
{
    if (QWidget* area = parentWidget())
        setGeometry(area->rect().adjusted(18, 18, -18, -18));
}

void DropOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1.25, 1.25, -1.25, -1.25);
    const QColor fill = QuilloraTheme::withOpacity(QuilloraTheme::inkPlumColor(), 0.68);
    p.setBrush(fill);
    QPen dash(QuilloraTheme::accentColor(), 2.5);
    dash.setDashPattern({8 / 2.5, 6 / 2.5});
    p.setPen(dash);
    p.drawRoundedRect(r, 16, 16);
    p.setPen(Qt::white);
    p.setFont(quilFont(QuilTextStyle::heading, std::nullopt, FontDesign::standard, 1));
    p.drawText(r, Qt::AlignCenter, L10n::t(L10nKey::editorDropToOpen));
}

} // namespace quillora
