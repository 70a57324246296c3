// Pictures of the options, equaliser and skin dialogs.
//
// The equaliser's preset tiles show the shape of each preset's curve on a light
// plate (green plate, white curve when selected); its scales are drawn where
// the dialog places its sliders. The skin chooser is a white panel with a notch
// toward the skin button, two tab buttons, a selection mark laid over a tile,
// the add-a-picture tile, and the small tiles of the eight picture skins (the
// main window's own skin tiles).
#include "picgen.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace
{

const QColor kGreen(110, 190, 10);
const QColor kGreenDark(70, 140, 8);
const QColor kGreenLight(150, 215, 60);
const QColor kPlate(236, 239, 242);
const QColor kFrame(200, 206, 212);
const QColor kInk(88, 98, 108);
const QColor kInkLight(150, 158, 166);
const QColor kRed(220, 70, 56);

void drawText(QPainter& p, const QRectF& r, const QString& text, const QColor& color, int pixelSize,
              bool bold = false, int flags = Qt::AlignCenter)
{
    QFont f;
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(color);
    p.drawText(r, flags, text);
}

// ---- equaliser -------------------------------------------------------------------

// The seeded presets by icon name, with their ten band gains (-20..20).
struct PresetShape {
    const char* icon;
    int bands[10];
};
const PresetShape kPresets[] = {
    {"default", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"club", {0, 0, 4, 6, 6, 6, 4, 0, 0, 0}},
    {"dance", {10, 7, 2, 0, 0, -6, -8, -8, 0, 0}},
    {"fullbass", {14, 14, 14, 8, 4, -4, -9, -10, -11, -11}},
    {"fulltreble", {-10, -10, -10, -5, 3, 11, 16, 16, 16, 17}},
    {"fullbasstreble", {7, 6, 0, -8, -5, 2, 9, 11, 12, 12}},
    {"headphones", {5, 10, 5, -4, 0, -6, -8, -8, 0, 0}},
    {"largehall", {10, 10, 6, 6, 0, -5, -5, -5, 0, 0}},
    {"live", {-5, 0, 4, 5, 6, 6, 4, 3, 3, 2}},
    {"party", {7, 7, 0, 0, 0, 0, 0, 0, 7, 7}},
    {"pop", {-2, 5, 7, 8, 5, -1, -3, -3, -2, -2}},
    {"reggae", {0, 0, -1, -6, 0, -7, -7, 0, 0, 0}},
    {"rock", {8, 5, -6, -8, -4, 4, 9, 11, 11, 11}},
    {"soft", {5, 2, -1, -3, -1, 4, 9, 10, 11, 12}},
    {"ska", {-3, -5, -5, -1, 4, 6, 9, 10, 11, 10}},
    {"softrock", {4, 4, 2, -1, -5, -6, -4, -1, 3, 9}},
    {"techno", {8, 6, 0, -6, -5, 0, 8, 10, 10, 9}},
};

// A preset tile: a rounded plate with the preset's curve over ten bars.
void paintPresetIcon(QPainter& p, const QRect& r, const QString& state, const int* bands)
{
    const bool selected = isState(state, "_selected");
    QPainterPath plate;
    plate.addRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 7, 7);
    if (selected) {
        QLinearGradient g(0, r.top(), 0, r.bottom());
        g.setColorAt(0, kGreenLight);
        g.setColorAt(1, kGreenDark);
        p.fillPath(plate, g);
    } else {
        p.fillPath(plate, kPlate);
        p.setPen(QPen(kFrame, 1));
        p.drawPath(plate);
    }
    const qreal left = r.left() + 6, right = r.right() - 5;
    const qreal mid = r.center().y() + 0.5, half = r.height() * 0.30;
    const qreal step = (right - left) / 9.0;
    // Bars from the middle line to each band's gain.
    for (int i = 0; i < 10; ++i) {
        const qreal x = left + i * step;
        const qreal y = mid - bands[i] / 20.0 * half;
        p.fillRect(QRectF(x - 1, qMin(y, mid), 2, qMax<qreal>(1, std::abs(y - mid))),
                   selected ? QColor(255, 255, 255, 110)
                            : QColor(kInkLight.red(), kInkLight.green(), kInkLight.blue(), 120));
    }
    QPainterPath curve;
    for (int i = 0; i < 10; ++i) {
        const QPointF pt(left + i * step, mid - bands[i] / 20.0 * half);
        if (i == 0)
            curve.moveTo(pt);
        else {
            const QPointF prev(left + (i - 1) * step, mid - bands[i - 1] / 20.0 * half);
            curve.cubicTo(QPointF(prev.x() + step / 2, prev.y()), QPointF(pt.x() - step / 2, pt.y()), pt);
        }
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(selected ? Qt::white : kGreenDark, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(curve);
}

// The on/off switch: a pill with its knob on the right (on) or left (off).
void paintSwitch(QPainter& p, const QRect& r, const QString& state, bool on)
{
    const QRectF pill = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    QColor ground = on ? kGreen : QColor(178, 186, 194);
    if (isState(state, "_hover"))
        ground = ground.lighter(110);
    if (isState(state, "_pressed"))
        ground = ground.darker(115);
    p.fillPath(path, ground);
    const qreal d = pill.height() - 4;
    const QRectF knob(on ? pill.right() - 2 - d : pill.left() + 2, pill.top() + 2, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(knob);
    const QRectF label = on ? QRectF(pill.left() + 4, pill.top(), pill.width() - d - 8, pill.height())
                            : QRectF(knob.right() + 2, pill.top(), pill.width() - d - 8, pill.height());
    drawText(p, label, on ? QStringLiteral("开") : QStringLiteral("关"), Qt::white, 12, true);
}

// A text button of the equaliser: green (save), grey (reset) or red (delete).
void paintEqButton(QPainter& p, const QRect& r, const QString& state, const QString& text, const QColor& base)
{
    QColor c = base;
    if (isState(state, "_hover"))
        c = c.lighter(115);
    if (isState(state, "_pressed"))
        c = c.darker(120);
    QPainterPath path;
    path.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.fillPath(path, c);
    drawText(p, QRectF(r), text, Qt::white, 12);
}

// Where the dialog places its equaliser sliders (see EQ_Dialog): a slider is
// 26 x 186 with its top 12 pixels into its box; the handle's centre runs from
// 28 (top) to 182 (bottom).
const int kSliderTop = 12;
const qreal kHandleTop = 28, kHandleBottom = 182;
const int kBandLeft = 5, kBandStep = 32; // band i starts at kBandLeft + i * kBandStep

void paintDbMarks(QPainter& p, qreal x0, qreal x1)
{
    p.setPen(QPen(QColor(kFrame.red(), kFrame.green(), kFrame.blue(), 160), 1, Qt::DotLine));
    for (int k = 0; k <= 4; ++k) {
        const qreal y = std::floor(kHandleTop + (kHandleBottom - kHandleTop) * k / 4.0) + 0.5;
        p.drawLine(QPointF(x0, y), QPointF(x1, y));
    }
}

// The preamp box: marks at +12, 0 and -12 dB beside the slider, "前置" below.
void paintPreampBox(QPainter& p, const QRect& r)
{
    p.fillRect(r, Qt::white);
    paintDbMarks(p, 28, r.width() - 2);
    const struct {
        qreal y;
        const char* text;
    } marks[] = {{kHandleTop, "+12"}, {(kHandleTop + kHandleBottom) / 2, "0"}, {kHandleBottom, "-12"}};
    for (const auto& m : marks)
        drawText(p, QRectF(30, m.y - 7, 30, 14), QString::fromLatin1(m.text), kInk, 10, false,
                 Qt::AlignLeft | Qt::AlignVCenter);
    drawText(p, QRectF(0, kSliderTop + 186 + 1, 26, 14), QStringLiteral("前置"), kInk, 10);
}

// The band box: the 0 dB line and the bands' frequencies under the sliders.
void paintBandBox(QPainter& p, const QRect& r)
{
    p.fillRect(r, Qt::white);
    paintDbMarks(p, 2, r.width() - 2);
    static const char* names[10] = {"31", "62", "125", "250", "500", "1K", "2K", "4K", "8K", "16K"};
    for (int i = 0; i < 10; ++i) {
        const qreal cx = kBandLeft + i * kBandStep + 13;
        drawText(p, QRectF(cx - 16, kSliderTop + 186 + 1, 32, 14), QString::fromLatin1(names[i]), kInk, 10);
    }
}

// The scale under a small slider: a word at each end and one in the middle.
void paintSmallScale(QPainter& p, const QRect& r, const QString& left, const QString& middle,
                     const QString& right)
{
    drawText(p, QRectF(r.left() + 2, r.top(), 30, r.height()), left, kInkLight, 10, false,
             Qt::AlignLeft | Qt::AlignVCenter);
    drawText(p, QRectF(r), middle, kInkLight, 10);
    drawText(p, QRectF(r.right() - 32, r.top(), 30, r.height()), right, kInkLight, 10, false,
             Qt::AlignRight | Qt::AlignVCenter);
}

// ---- skin chooser ----------------------------------------------------------------

// The chooser's background: a white panel with a notch toward the skin button,
// which the user bar places about 290 pixels from the chooser's left edge.
void paintChooserBack(QPainter& p, const QRect& r)
{
    const QRectF panel = QRectF(r).adjusted(0.5, 8.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(panel, 4, 4);
    QPainterPath notch;
    const qreal nx = 290;
    notch.moveTo(nx - 8, panel.top() + 1);
    notch.lineTo(nx, 0.5);
    notch.lineTo(nx + 8, panel.top() + 1);
    notch.closeSubpath();
    path = path.united(notch);
    p.fillPath(path, Qt::white);
    p.setPen(QPen(kFrame, 1));
    p.drawPath(path);
}

// A page button of the chooser: text on a light tab, green when selected.
void paintChooserTab(QPainter& p, const QRect& r, const QString& state, const QString& text)
{
    const bool selected = isState(state, "_selected");
    QPainterPath path;
    path.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    QColor ground = selected ? kGreen : kPlate;
    if (!selected && isState(state, "_hover"))
        ground = QColor(222, 236, 204);
    if (isState(state, "_pressed"))
        ground = kGreenDark;
    p.fillPath(path, ground);
    if (!selected && !isState(state, "_pressed")) {
        p.setPen(QPen(kFrame, 1));
        p.drawPath(path);
    }
    drawText(p, QRectF(r), text, selected || isState(state, "_pressed") ? Qt::white : kInk, 12);
}

// The mark laid over the chosen tile: a green frame and a check in a corner.
void paintSkinMark(QPainter& p, const QRect& r)
{
    p.setPen(QPen(kGreen, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(r).adjusted(1, 1, -1, -1));
    const QRectF dot(r.right() - 16, r.bottom() - 16, 15, 15);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(dot);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = dot.center();
    p.drawPolyline(QPolygonF({c + QPointF(-4, 0), c + QPointF(-1, 3), c + QPointF(4, -3)}));
}

// The tile that adds a picture of the user's own.
void paintCustomizeTile(QPainter& p, const QRect& r)
{
    p.fillRect(r, QColor(246, 248, 250));
    p.setPen(QPen(kInkLight, 1, Qt::DashLine));
    p.drawRect(QRectF(r).adjusted(0.5, 0.5, -1.5, -1.5));
    p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
    const QPointF c(r.center().x() + 0.5, r.top() + 14);
    p.drawLine(c + QPointF(-6, 0), c + QPointF(6, 0));
    p.drawLine(c + QPointF(0, -6), c + QPointF(0, 6));
    drawText(p, QRectF(r.left(), r.top() + 22, r.width(), 16), QStringLiteral("自定义"), kInk, 11);
}

QList<PictureEntry> preferencesTable()
{
    const QStringList pressable{QString(), QStringLiteral("_hover"), QStringLiteral("_pressed")};
    const QStringList tab{QString(), QStringLiteral("_hover"), QStringLiteral("_pressed"),
                          QStringLiteral("_selected")};
    auto single = [](auto f) { return [f](QPainter& p, const QRect& r, const QString&) { f(p, r); }; };
    QList<PictureEntry> t;

    // Equaliser.
    for (const PresetShape& shape : kPresets) {
        const int* bands = shape.bands;
        t << PictureEntry{
            QStringLiteral("dialogui/") + QLatin1String(shape.icon),
            QSize(40, 40),
            {QString(), QStringLiteral("_selected")},
            [bands](QPainter& p, const QRect& r, const QString& s) { paintPresetIcon(p, r, s, bands); }};
    }
    t << PictureEntry{QStringLiteral("dialogui/eq_switch_open"), QSize(50, 22), pressable,
                      [](QPainter& p, const QRect& r, const QString& s) { paintSwitch(p, r, s, true); }};
    t << PictureEntry{QStringLiteral("dialogui/eq_switch_close"), QSize(50, 22), pressable,
                      [](QPainter& p, const QRect& r, const QString& s) { paintSwitch(p, r, s, false); }};
    t << PictureEntry{QStringLiteral("dialogui/eq_save"), QSize(52, 24), pressable,
                      [](QPainter& p, const QRect& r, const QString& s) {
                          paintEqButton(p, r, s, QStringLiteral("保存"), kGreen);
                      }};
    t << PictureEntry{QStringLiteral("dialogui/eq_delete"), QSize(52, 24), pressable,
                      [](QPainter& p, const QRect& r, const QString& s) {
                          paintEqButton(p, r, s, QStringLiteral("删除"), kRed);
                      }};
    t << PictureEntry{QStringLiteral("dialogui/eq_reset"), QSize(52, 24), pressable,
                      [](QPainter& p, const QRect& r, const QString& s) {
                          paintEqButton(p, r, s, QStringLiteral("重置"), QColor(132, 142, 152));
                      }};
    t << PictureEntry{QStringLiteral("dialogui/eq_bg1"), QSize(64, 213), {}, single(paintPreampBox)};
    t << PictureEntry{QStringLiteral("dialogui/eq_bg2"), QSize(326, 213), {}, single(paintBandBox)};
    t << PictureEntry{
        QStringLiteral("dialogui/eq_bg3"), QSize(112, 14), {}, single([](QPainter& p, const QRect& r) {
            paintSmallScale(p, r, QStringLiteral("左"), QStringLiteral("中"), QStringLiteral("右"));
        })};
    t << PictureEntry{
        QStringLiteral("dialogui/eq_bg4"), QSize(112, 14), {}, single([](QPainter& p, const QRect& r) {
            paintSmallScale(p, r, QStringLiteral("弱"), QString(), QStringLiteral("强"));
        })};

    // Skin chooser.
    t << PictureEntry{
        QStringLiteral("dialogui/changeskin_bg"), QSize(353, 252), {}, single(paintChooserBack)};
    t << PictureEntry{QStringLiteral("dialogui/bnt_skin_1"), QSize(60, 24), tab,
                      [](QPainter& p, const QRect& r, const QString& s) {
                          paintChooserTab(p, r, s, QStringLiteral("图片"));
                      }};
    t << PictureEntry{QStringLiteral("dialogui/bnt_skin_2"), QSize(60, 24), tab,
                      [](QPainter& p, const QRect& r, const QString& s) {
                          paintChooserTab(p, r, s, QStringLiteral("纯色"));
                      }};
    t << PictureEntry{QStringLiteral("dialogui/skin_selected"), QSize(69, 41), {}, single(paintSkinMark)};
    t << PictureEntry{QStringLiteral("skin/customize"), QSize(69, 41), {}, single(paintCustomizeTile)};
    return t;
}

} // namespace

void drawPreferencesPictures(PictureSink& sink)
{
    sink.addTable(preferencesTable());
    // The chooser's tiles of the eight picture skins are the main window's own
    // small skin pictures.
    for (int i = 1; i <= 8; ++i) {
        const QString name = QStringLiteral("skin/skin_%1").arg(i);
        const QImage tile = sink.image(name);
        if (tile.isNull()) {
            QImage blank(QSize(69, 41), QImage::Format_ARGB32_Premultiplied);
            blank.fill(kFrame);
            sink.addImage(name + QStringLiteral("_small"), blank);
        } else {
            sink.addImage(name + QStringLiteral("_small"), tile);
        }
    }
}
