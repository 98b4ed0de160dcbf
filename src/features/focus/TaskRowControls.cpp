/*
 * Lays out the buttons, length text and menu at the end of a task row and decides which of them
 * show. refresh() is the centre: it stores the row's inputs and hover, settles whether a length is
 * being typed, then derives visibility, step targets and labels from that stored state. Clicks
 * change no task here; they call the row's actions, and the result comes back through a later
 * refresh(). Starting or ending the typing of a length runs refresh() again with the stored
 * inputs. The label and the menu button are small widgets private to this code.
 */
#include "features/focus/TaskRowControls.h"

#include "dock/AnimatedValue.h"
#include "dock/CursorArea.h"
#include "dock/DockTypeface.h"
#include "dock/Spring.h"
#include "dock/TimerText.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "features/focus/TaskLengthField.h"
#include "features/focus/TaskRoundButton.h"
#include "features/focus/TaskTones.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutRows.h"
#include "flyout/RollingText.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

constexpr std::int64_t kStep = 300;
// 1500 seconds is 25 minutes. It also stands in as the current length when the step targets are
// worked out for a task that has none; the steppers are not shown then.
constexpr std::int64_t kAddedLength = 1500;
// The spring a new length or countdown rolls in with, and how far a changing digit travels
// as a share of the text size.
constexpr double kLabelResponse = 0.42;
constexpr double kLabelDamping = 0.82;
constexpr double kTaskRowControlsDigitTravel = 0.5;

QString clock(double seconds)
{
    const TimerText text = timerText(seconds);
    return text.minutes + QLatin1Char(':') + text.seconds;
}

} // namespace

// The length or countdown of a row, in the figure face; a click while the length controls
// show starts typing a length. A new text counts down into place: its changed digits roll.
class TaskLengthLabel final : public kit::EnvironmentSized<QAbstractButton> {
public:
    // Without a focus policy a click on the label never moves the keyboard focus to it.
    explicit TaskLengthLabel(QWidget* parent)
        : EnvironmentSized(parent), text_(new RollingText(this, kLabelResponse, kLabelDamping))
    {
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        cursor_ = new CursorArea(this, Qt::PointingHandCursor, false);
    }

    // A call that changes neither text nor tone returns early, so frequent refreshes leave a roll
    // in progress alone.
    void setLook(const QString& text, bool inked, bool animated)
    {
        if (text == text_->text() && inked == inked_)
            return;
        // This has to be read before setText() replaces the old text. It counts characters: going
        // from 25:00 to 24:59 keeps five, so the layout is not asked again, while a text with one
        // character more or less is measured anew.
        const bool resized = text.size() != text_->text().size();
        text_->setText(text, animated);
        inked_ = inked;
        if (resized)
            updateGeometry();
        update();
    }
    const RollingText& rollingText() const { return *text_; }

    // Disabling the button stops its clicks, and the empty tooltip removes the hint, so a label
    // that only displays does not look like something to press.
    void setActive(bool active)
    {
        setEnabled(active);
        cursor_->setEnabled(active);
        setToolTip(active ? QCoreApplication::translate("TaskRowControls", "Type a length") : QString());
    }

    double textSize() const { return kit::scaled(this, 14); }
    QFont labelFont() const { return dockFontFace(ViewEnvironment::of(this).dockFont, textSize()); }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(labelFont());
        return {wholePixels(metrics.horizontalAdvance(text_->text())),
                wholePixels(metrics.height())};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const DockPalette palette = kit::palette(this);
        const QFont font = labelFont();
        const QFontMetricsF metrics(font);
        // The origin is the left end of the baseline. With a height of 20, an ascent of 13 and a
        // descent of 4 the baseline lands at 14.5, so the text spans 1.5 to 18.5 and has the same
        // room above and below.
        const QPointF origin((width() - metrics.horizontalAdvance(text_->text())) / 2,
                             (height() + metrics.ascent() - metrics.descent()) / 2);
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        text_->paint(painter, origin, font, inked_ ? palette.ink() : quietTone(palette),
                     kTaskRowControlsDigitTravel * textSize());
    }

private:
    RollingText* text_;
    bool inked_ = false;
    CursorArea* cursor_;
};

// The ellipsis on a round button that opens the task's actions. It always keeps its place in
// the line; it shows and takes clicks only while the row is hovered.
class TaskActionsMenuButton final : public TaskRoundButton {
public:
    explicit TaskActionsMenuButton(QWidget* parent)
        : TaskRoundButton(QCoreApplication::translate("TaskRowControls", "Task actions"), parent),
          opacity_(new AnimatedValue(this, 0))
    {
        // Matches the starting opacity of 0: until setShown(true) the pointer passes through the
        // button.
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }

    // The button fades through its opacity and is not hidden, because a hidden widget would give
    // up its place in the layout. The mouse flag switches at once, so a button that is still
    // fading out already takes no clicks.
    void setShown(bool shown, bool animated)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
        if (animated)
            opacity_->animateTo(shown ? 1 : 0, 140, easeOutCurve());
        else
            opacity_->setValue(shown ? 1 : 0);
    }
    double opacity() const { return opacity_->value(); }

protected:
    // Only the disc takes clicks, not the corners of the widget. Where the scaled diameter is 20,
    // a point 6 across and 6 down from the centre is about 8.5 away and hits; one 8 and 8 away is
    // about 11.3 and misses.
    bool hitButton(const QPoint& pos) const override
    {
        const QPointF delta = QPointF(pos) - QRectF(rect()).center();
        return std::hypot(delta.x(), delta.y()) <= kit::scaled(this, 20) / 2;
    }

    void paintEvent(QPaintEvent*) override
    {
        if (opacity_->value() <= 0)
            return;
        const DockPalette palette = kit::palette(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(std::clamp(opacity_->value(), 0.0, 1.0));
        paintDisc(painter, palette.buttonFill(), QStringLiteral("ellipsis"), palette.ink());
    }

private:
    AnimatedValue* opacity_;
};

// The actions are copied and called without a check, so each one must be set: calling an empty
// std::function throws.
TaskRowControls::TaskRowControls(const TaskRowActions& actions, QWidget* parent)
    : QWidget(parent), actions_(actions), layout_(new QHBoxLayout(this)),
      addTimer_(new FlyoutIconButton(QStringLiteral("timer"), 20, false, tr("Add a timer"), this)),
      shorter_(new FlyoutIconButton(QStringLiteral("minus"), 18, false, tr("Shorter"), this)),
      label_(new TaskLengthLabel(this)),
      longer_(new FlyoutIconButton(QStringLiteral("plus"), 18, false, tr("Longer"), this)),
      timer_(new FlyoutIconButton(QStringLiteral("play.fill"), 24, true, tr("Start"), this)),
      start_(new FlyoutIconButton(QStringLiteral("play.fill"), 24, true, tr("Start this task"), this)),
      menu_(new TaskActionsMenuButton(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // overhang() asks the buttons for their hover room, so they must exist by now.
    const int room = overhang();
    layout_->setContentsMargins(room, room, room, room);
    // The order of this list is the order on the line. Everything starts hidden, and refresh()
    // brings out what the inputs call for.
    for (QWidget* control :
         std::initializer_list<QWidget*>{addTimer_, shorter_, label_, longer_, timer_, start_, menu_}) {
        if (auto* button = qobject_cast<FlyoutButtonBase*>(control))
            addButton(layout_, button, 0, Qt::AlignVCenter);
        else
            layout_->addWidget(control, 0, Qt::AlignVCenter);
        control->hide();
    }
    // The menu button stays visible to the layout from here on; setShown() alone decides whether
    // it can be seen.
    menu_->show();
    connect(addTimer_, &QAbstractButton::clicked, this, [this] { actions_.onSeconds(kAddedLength); });
    // The target is read when the click arrives, so this one connection follows every refresh().
    connect(shorter_, &QAbstractButton::clicked, this, [this] { actions_.onSeconds(shorterTarget_); });
    connect(longer_, &QAbstractButton::clicked, this, [this] { actions_.onSeconds(longerTarget_); });
    // The label also shows as a plain countdown or length, where a click must not open the field.
    connect(label_, &QAbstractButton::clicked, this, [this] {
        if (showsLengthControls())
            setEditingLength(true);
    });
    connect(timer_, &QAbstractButton::clicked, this, [this] { actions_.onToggleTimer(); });
    connect(start_, &QAbstractButton::clicked, this, [this] { actions_.onStart(); });
    connect(menu_, &QAbstractButton::clicked, this,
            [this] { popUpMenu(menu_->mapToGlobal(QPoint(0, menu_->height()))); });
    applyMetrics();
}

void TaskRowControls::applyMetrics()
{
    // The controls continue the row's line, at its spacing.
    layout_->setSpacing(wholePixels(kit::scaled(this, 8)));
}

bool TaskRowControls::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        applyMetrics();
    return QWidget::event(event);
}

// Takes the largest single margin of the five buttons and uses it on all sides. If one button
// needs 3 and another 4, the answer is 4 everywhere.
int TaskRowControls::overhang() const
{
    int room = 0;
    for (const FlyoutIconButton* button : {addTimer_, shorter_, longer_, timer_, start_}) {
        const QMargins margins = button->hoverRoom();
        room = std::max({room, margins.left(), margins.top(), margins.right(), margins.bottom()});
    }
    return room;
}

QAbstractButton* TaskRowControls::lengthLabelButton() const
{
    return label_;
}

const RollingText& TaskRowControls::lengthLabelText() const
{
    return label_->rollingText();
}

QAbstractButton* TaskRowControls::menuButton() const
{
    return menu_;
}

// Reads the stored inputs and hover, so refresh() must store both before asking. Typing a length
// keeps the controls open after the pointer has left.
bool TaskRowControls::showsLengthControls() const
{
    return (hovered_ || editingLength_) && inputs_.task.status != TaskStatus::done &&
           inputs_.task.durationSeconds.has_value();
}

std::optional<QString> TaskRowControls::lengthLabel() const
{
    if (inputs_.isCurrent && inputs_.remaining)
        return inputs_.remaining;
    if (inputs_.task.durationSeconds)
        return clock(static_cast<double>(*inputs_.task.durationSeconds));
    return std::nullopt;
}

// The early return also ends any echo: a field that reports the end of editing again while it is
// being removed finds the flag already cleared.
void TaskRowControls::setEditingLength(bool editing)
{
    if (editingLength_ == editing)
        return;
    editingLength_ = editing;
    refresh(inputs_, hovered_, true);
}

void TaskRowControls::reveal(QWidget* control, bool wanted, int index, bool animated)
{
    // A control on its way out is still visible: the wanted flag tells the two apart.
    static constexpr char wantedProperty[] = "pellorinWanted";
    const QVariant known = control->property(wantedProperty);
    // Repeated refreshes with the same wish stop here and do not restart an animation. On the
    // first call the property is not set, so the wish is always recorded and applied.
    if (known.isValid() && known.toBool() == wanted)
        return;
    control->setProperty(wantedProperty, wanted);
    if (!animated)
        control->setVisible(wanted);
    else if (wanted)
        HoverReveal::reveal(control, index);
    else if (!control->isHidden())
        HoverReveal::conceal(control);
}

void TaskRowControls::refresh(const TaskRowInputs& inputs, bool hovered, bool animated)
{
    inputs_ = inputs;
    hovered_ = hovered;
    const FocusTask& task = inputs.task;
    const bool done = task.status == TaskStatus::done;
    const bool hasLength = task.durationSeconds.has_value();
    // The flag is cleared directly because setEditingLength() would enter refresh() a second time.
    if (!hasLength && editingLength_) {
        // The length went away while it was typed: the field has nothing to edit.
        editingLength_ = false;
    }
    const bool lengthControls = showsLengthControls();

    reveal(addTimer_, hovered && !done && !hasLength, 0, animated);

    const std::int64_t current = task.durationSeconds.value_or(kAddedLength);
    // From 1500 the targets are 1200 and 1800. Near a limit the step is cut short: 100 seconds
    // above the minimum, shorter lands exactly on the minimum. Once there the target equals the
    // current length, which is what disables the button below.
    shorterTarget_ = std::clamp(current - kStep, FocusTask::minDurationSeconds, FocusTask::maxDurationSeconds);
    longerTarget_ = std::clamp(current + kStep, FocusTask::minDurationSeconds, FocusTask::maxDurationSeconds);
    shorter_->setDisabled(shorterTarget_ == current);
    longer_->setDisabled(longerTarget_ == current);
    reveal(shorter_, lengthControls, 0, animated);
    reveal(longer_, lengthControls, 1, animated);

    refreshLengthArea(animated);

    const bool countdown = inputs.isCurrent && inputs.remaining.has_value();
    // Set directly and not through reveal(), since this button depends on the countdown and not on
    // the pointer.
    timer_->setVisible(countdown);
    if (countdown) {
        timer_->setSystemName(inputs.isRunning ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
        timer_->setLabel(inputs.isRunning ? tr("Pause") : tr("Start"));
    }
    // The countdown test keeps this button and the timer button from being wanted together.
    reveal(start_, !countdown && hovered && !done && hasLength, 2, animated);

    // Hover alone counts, so a done task still reaches its menu.
    menu_->setShown(hovered, animated);
}

// Ends in one of three states: the field while a length is typed, nothing when there is no text,
// or the label.
void TaskRowControls::refreshLengthArea(bool animated)
{
    const bool hasLength = inputs_.task.durationSeconds.has_value();
    if (editingLength_ && hasLength) {
        label_->hide();
        if (!field_) {
            field_ = new TaskLengthField(static_cast<int>(*inputs_.task.durationSeconds), this);
            // The field goes right after the hidden label and so takes its place between the
            // steppers. It edits the task's full length even when the label was showing a
            // countdown.
            layout_->insertWidget(layout_->indexOf(label_) + 1, field_, 0, Qt::AlignVCenter);
            connect(field_, &TaskLengthField::changed, this, [this](int seconds) { actions_.onSeconds(seconds); });
            connect(field_, &TaskLengthField::editingChanged, this,
                    [this](bool editing) { setEditingLength(editing); });
            field_->show();
        } else {
            field_->setSeconds(static_cast<int>(*inputs_.task.durationSeconds));
        }
        return;
    }
    if (field_) {
        // The field may be reporting from inside its own focus handling: it goes on the next turn.
        TaskLengthField* field = field_;
        // Cleared before hide(), which can take the focus from the field and make it report: code
        // entered from there must already find no field. A new edit then makes a fresh one, even
        // if the old one still awaits deletion.
        field_ = nullptr;
        field->hide();
        field->deleteLater();
    }
    const std::optional<QString> text = lengthLabel();
    if (!text) {
        label_->hide();
        return;
    }
    // Only a label already on show rolls to its new text; one that comes back shows it at once.
    const bool rolls = animated && !label_->isHidden();
    const bool lengthControls = showsLengthControls();
    // The look is set before show(), so a returning label never appears with its old text.
    label_->setLook(*text, inputs_.isCurrent || lengthControls, rolls);
    label_->show();
    label_->setActive(lengthControls);
}

// Built from the stored inputs at each call. An open task that is not current and has no length,
// day or description gets Focus, a divider, Add a timer, Pick a day, Add description, a divider
// and Delete. Some entries capture this, so they must not outlive the controls.
std::vector<TaskMenuEntry> TaskRowControls::menuEntries() const
{
    const FocusTask& task = inputs_.task;
    const bool done = task.status == TaskStatus::done;
    std::vector<TaskMenuEntry> entries;
    if (!inputs_.isCurrent && !done) {
        entries.push_back({tr("Focus this task"), actions_.onPick});
        entries.push_back(TaskMenuEntry::divider());
    }
    if (!task.durationSeconds && !done)
        entries.push_back({tr("Add a timer"), [this] { actions_.onSeconds(kAddedLength); }});
    // A done task can lose its timer but cannot be given one. The empty optional is the request to
    // remove it.
    if (task.durationSeconds)
        entries.push_back({tr("Remove timer"), [this] { actions_.onSeconds(std::nullopt); }});
    if (task.scheduledDay) {
        entries.push_back({tr("Change the day…"), actions_.onSchedule});
        entries.push_back({tr("No date"), actions_.onClearDay});
    } else {
        entries.push_back({tr("Pick a day…"), actions_.onSchedule});
    }
    if (task.detail.isEmpty() && !inputs_.isDescribing)
        entries.push_back({tr("Add description"), actions_.onAddDetail});
    entries.push_back(TaskMenuEntry::divider());
    entries.push_back({tr("Delete"), actions_.onDelete, true});
    return entries;
}

// exec() runs its own event loop until the menu closes, so refreshes can arrive meanwhile; the
// entries stay as they were when it opened.
void TaskRowControls::popUpMenu(const QPoint& globalPos)
{
    QMenu menu(this);
    fillTaskMenu(menu, menuEntries());
    menu.exec(globalPos);
}

} // namespace pellorin
