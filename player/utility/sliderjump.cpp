/*
 * Turns a left press on a slider's groove into a jump of the handle to that point. An event filter
 * sees the press before the slider does, works out the value for the pointer position and moves
 * the handle, then lets the press through. Both the hit test and the value calculation ask the
 * slider's style for its rectangles, using a style option rebuilt from the slider's current state,
 * so they follow the style in use.
 */
#include "sliderjump.h"

#include <QEvent>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

namespace
{

// The option QSlider gives its style (its own initStyleOption is protected).
QStyleOptionSlider optionOf(const QSlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = slider->orientation();
    option.maximum = slider->maximum();
    option.minimum = slider->minimum();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    // Set when the minimum lies at the right or the bottom: a plain right-to-left horizontal
    // slider, or a plain vertical one. This reads option.direction, so it must come before the
    // direction is overwritten below.
    option.upsideDown = slider->orientation() == Qt::Horizontal
                            ? slider->invertedAppearance() != (option.direction == Qt::RightToLeft)
                            : !slider->invertedAppearance();
    option.direction = Qt::LeftToRight; // the upside-down flag carries the direction
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    if (slider->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return option;
}

QRect handleRect(const QSlider* slider)
{
    const QStyleOptionSlider option = optionOf(slider);
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
}

class JumpFilter : public QObject
{
public:
    // The slider is the filter's parent and deletes it, so m_slider needs no null check while
    // events arrive.
    explicit JumpFilter(QSlider* slider) : QObject(slider), m_slider(slider) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_slider || event->type() != QEvent::MouseButtonPress)
            return false;
        auto* press = static_cast<QMouseEvent*>(event);
        // Presses with another button held, and sliders that are disabled or have no range, keep
        // their normal behaviour.
        if (press->button() != Qt::LeftButton || press->buttons() != Qt::LeftButton ||
            m_slider->minimum() == m_slider->maximum() || !m_slider->isEnabled())
            return false;
        if (handleRect(m_slider).contains(press->pos()))
            return false; // a drag of the handle, as before
        const int along = m_slider->orientation() == Qt::Horizontal ? press->pos().x() : press->pos().y();
        // The handle moves under the pointer; the press itself then reaches the
        // slider on the handle and goes on as its drag.
        m_slider->setSliderPosition(sliderValueAtPoint(m_slider, along));
        return false;
    }

private:
    QSlider* m_slider;
};

} // namespace

void jumpToClickedPoint(QSlider* slider)
{
    if (!slider || slider->findChild<JumpFilter*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    // Ownership passes to the slider through the parent given in the constructor.
    slider->installEventFilter(new JumpFilter(slider));
}

int sliderValueAtPoint(const QSlider* slider, int position)
{
    const QStyleOptionSlider option = optionOf(slider);
    QStyle* style = slider->style();
    const QRect groove = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
    const QRect handle = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    const bool horizontal = slider->orientation() == Qt::Horizontal;
    const int handleLength = horizontal ? handle.width() : handle.height();
    const int start = horizontal ? groove.x() : groove.y();
    // QRect::right() and bottom() name the last pixel inside, hence the + 1. A groove of 100
    // pixels from 0 and a handle of 10 give end = 99 - 10 + 1 = 90.
    const int end = (horizontal ? groove.right() : groove.bottom()) - handleLength + 1;
    // Half the handle is taken off so that its centre lands on the press. With those sizes and a
    // range of 0 to 100, a press at 23 gives offset 18 of 90 and so value 20, or 80 when upside
    // down; a press at 2 gives -3, which the style clamps to the end of the range.
    const int offset = position - handleLength / 2 - start;
    return QStyle::sliderValueFromPosition(slider->minimum(), slider->maximum(), offset, end - start,
                                           option.upsideDown);
}
