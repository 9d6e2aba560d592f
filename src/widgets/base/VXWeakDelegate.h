#pragma once

#include <QObject>
#include <QPointer>

// A delegate reference that never dangles when the delegate is a QObject (pages are): it reads as
// nullptr once the delegate is destroyed. A delegate that is not a QObject is held as given and
// must outlive its holder.
template <typename Delegate>
class VXWeakDelegate {
public:
    void set(Delegate* delegate)
    {
        delegate_ = delegate;
        object_ = dynamic_cast<QObject*>(delegate);
        isObject_ = object_ != nullptr;
    }
    Delegate* get() const
    {
        if (isObject_ && object_.isNull()) {
            return nullptr;
        }
        return delegate_;
    }

private:
    Delegate* delegate_ = nullptr;
    QPointer<QObject> object_;
    bool isObject_ = false;
};
