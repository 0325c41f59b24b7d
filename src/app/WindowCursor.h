#pragma once

#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

namespace folioset::app {

// One cursor over a window and every widget in it, in place of each widget's own (a text box's
// I-beam); lifting it gives each its own back, also one the widget set meanwhile.
class WindowCursor : public QObject {
  public:
    explicit WindowCursor(QWidget& window);

    void impose(const QCursor& cursor);
    void lift();
    bool imposed() const { return cursor_.has_value(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Held {
        QPointer<QWidget> widget;
        std::optional<QCursor> own;
    };

    Held* find(const QWidget* widget);
    void set(QWidget& widget, const std::optional<QCursor>& cursor);

    QWidget& window_;
    std::optional<QCursor> cursor_;
    std::vector<Held> held_;
    bool setting_ = false;
};

} // namespace folioset::app
