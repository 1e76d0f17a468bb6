#pragma once
// The race hull list editor (placeholder until it is built).

class QWidget;

namespace orvanel {

// Tools, Edit TrueHull: shows the editor modal.
void showHullListEditor(QWidget* parent);

} // namespace orvanel
