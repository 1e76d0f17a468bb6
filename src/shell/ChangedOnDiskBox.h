#pragma once
// The editors' answer to a record changed on disk since it was shown: a
// message box titled "Changed on Disk" that names the object and what changed;
// Yes writes over it, No shows it as it now is.

#include "data/ChangedOnDisk.h"

class QWidget;

namespace orvanel {

class ChangedOnDiskBox : public ChangedOnDiskQuestion {
public:
    explicit ChangedOnDiskBox(QWidget* parent) : parent_(parent) {}
    bool overwrite(const ChangedOnDiskDetail& detail) override;

private:
    QWidget* parent_;
};

} // namespace orvanel
