/*
 * Builds a new window over a fake player for each test, and moves the calls made during start-up
 * into start_calls_, so that a test's own record begins empty.
 */
#include "frm_main_fixture.h"

namespace cinelark::host::test {

void FrmMainFixture::init() {
  file_ = std::make_unique<QTemporaryFile>();
  QVERIFY(file_->open());
  clip_ = file_->fileName();
  auto player = std::make_unique<FakePlayer>();
  // Kept before ownership moves to the form; it dangles once form_ is reset.
  player_ = player.get();
  player_->Answer(m::GetLengthInSec, 250);
  player_->Answer(m::SecondsAsTimeString, QStringLiteral("0:04:10"));
  modal_ = std::make_unique<ModalWatcher>();
  form_ = std::make_unique<FrmMain>(std::move(player));
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  start_calls_ = player_->Calls();
  player_->ClearCalls();
}

void FrmMainFixture::cleanup() {
  form_.reset();
  modal_.reset();
  file_.reset();
}

void FrmMainFixture::ChooseAndPlay() {
  modal_->ChooseFile(clip_);
  Click("cmdPlay");
  player_->ClearCalls();
}

}  // namespace cinelark::host::test
