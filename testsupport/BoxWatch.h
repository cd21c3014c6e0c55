#pragma once
// A watch on a box or dialog that a test has brought up and expects to be answered.

class QWidget;

namespace TestSupport {

// When the box still stands after ms, the test fails, naming it, and the box is rejected: a box that
// never takes its answer ends the test in seconds instead of holding it until the run's time-out.
// Nothing happens once the box is gone or hidden.
void FailIfStillStanding(QWidget* box, int ms = 3000);

}  // namespace TestSupport
