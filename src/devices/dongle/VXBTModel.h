#pragma once

#include <QByteArray>
#include <QString>

// One Bluetooth device an audio adapter reported in its search list.
class VXBTModel {
public:
    QByteArray mac() const { return mac_; }
    void setMac(const QByteArray& mac) { mac_ = mac; }
    QString name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    bool isSelected() const { return isSelected_; }
    void setIsSelected(bool selected) { isSelected_ = selected; }

private:
    QByteArray mac_; // the 6-byte address as the adapter reported it
    QString name_;
    bool isSelected_ = false;
};
