// The file store's dialogs keep their logical size on any screen and at any
// scale (this file also runs with QT_SCALE_FACTOR=2 on the small offscreen
// screen): no dialog is squeezed under its size hint and the key field shows
// a whole key.
#include <QFontMetrics>
#include <QLineEdit>

#include "filestore/ui/chave_dados_form.h"
#include "filestore/ui/chave_download_form.h"
#include "filestore/ui/postagem_form.h"
#include "tests/filestore_ui/windows_fixture.h"
#include "uikit/design_pixels.h"

namespace kovra::testing_support {
namespace {

constexpr const char* kDasKey = "1001__20250500_20250603101500000";

using DialogSize = WindowsFixture;

TEST_F(DialogSize, EveryDialogKeepsItsDesignSize) {
    Open(2);
    const int32_t das = store->PositionOfKey(kDasKey);
    ASSERT_GE(das, 0);
    tKovraQdArqDivChaveDadosForm key(*context, store.get());
    TKovraChaveDownloadForm download(*context, *store, store->Entry(das));
    TQdArqDivPostagemForm posting(*context, *store, {}, TQdArqDivPostagemForm::Kind::kPosting);
    struct Case {
        QWidget* Dialog;
        QSize Design;
    };
    const Case cases[] = {
        {&key, DesignSize(560, 300)},
        {&download, DesignSize(560, 340)},
        {&posting, DesignSize(640, 420)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Dialog->objectName().toStdString());
        c.Dialog->show();
        EXPECT_GE(c.Dialog->width(), c.Design.width());
        EXPECT_GE(c.Dialog->height(), c.Design.height());
        EXPECT_GE(c.Dialog->width(), c.Dialog->sizeHint().width());
    }
    const auto* field = key.findChild<QLineEdit*>("chave");
    EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance(kDasKey));
}

}  // namespace
}  // namespace kovra::testing_support
