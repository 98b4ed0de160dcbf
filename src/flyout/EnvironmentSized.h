#pragma once

class QEvent;

namespace pellorin::kit {

// Whether `event` may have changed what a widget reads from its environment: the
// environment's own change event, or a move to another parent.
bool environmentChanged(const QEvent* event);

// A widget whose size hint reads its environment (the flyout size, the typeface), measured
// again whenever that environment changes:
//
//   class CaptionLine final : public kit::EnvironmentSized<QWidget> {
//   public:
//       explicit CaptionLine(QWidget* parent) : EnvironmentSized(parent) {}
//       QSize sizeHint() const override;
//   };
template <class Base>
class EnvironmentSized : public Base {
public:
    using Base::Base;

protected:
    bool event(QEvent* event) override
    {
        if (environmentChanged(event))
            this->updateGeometry();
        return Base::event(event);
    }
};

} // namespace pellorin::kit
