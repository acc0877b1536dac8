#include "frm_main_fixture.h"

namespace cinelark::host::test {

void FrmMainFixture::init() {
  file_ = std::make_unique<QTemporaryFile>();
  QVERIFY(file_->open());
  clip_ = file_->fileName();
  auto player = std::make_unique<FakePlayer>();
  player_ = player.get();
  player_->answer(m::GetLengthInSec, 250);
  player_->answer(m::SecondsAsTimeString, QStringLiteral("0:04:10"));
  modal_ = std::make_unique<ModalWatcher>();
  form_ = std::make_unique<FrmMain>(std::move(player));
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  startCalls_ = player_->calls();
  player_->clearCalls();
}

void FrmMainFixture::cleanup() {
  form_.reset();
  modal_.reset();
  file_.reset();
}

void FrmMainFixture::chooseAndPlay() {
  modal_->chooseFile(clip_);
  click("cmdPlay");
  player_->clearCalls();
}

}  // namespace cinelark::host::test
