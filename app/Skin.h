#pragma once

class QWidget;

// The window's look: a cold blue-grey face, black edit boxes with silver text, silver labels, and the
// Tahoma 11-pixel font (or the closest installed one).
void applySkin(QWidget& window);
