#pragma once
// 节目指南's grid to assistive technology: a table whose one child is the cell the keyboard is
// on, named as a person would read it ("频道, 节目, 12:00–13:00, 正在播出").

namespace app {

// Lets Qt's accessibility find the grid's interface; once per process.
void installGuideAccessibility();

} // namespace app
