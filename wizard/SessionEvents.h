// What an installation or removal session tells its front end. The session owns the engine's
// callbacks; the front end (the wizard's progress pages, or the unattended run) hears the run
// only through these, so both end the same way. Each is called from inside a batch of steps
// (the session's RunBatch) or from the session call that causes it.
#pragma once

class ISessionEvents {
 public:
  // A batch of steps has moved the run on: the front end may draw the session's progress.
  virtual void StepsDone() {}
  // An installation has started to undo what it made (a confirmed cancel, a failure that has
  // been reported, a disk that was not inserted).
  virtual void RollbackBegun() {}
  // The installation's files are in place; the front end calls the session's Finish next.
  virtual void InstallDone() {}
  // The undo has ended: an installation is rolled back, or a removal is complete (its exit code
  // set by the session).
  virtual void UndoDone() {}

 protected:
  ~ISessionEvents() = default;
};

// A front end that hears nothing: the sessions' listener until one is given.
class TNoSessionEvents final : public ISessionEvents {};
