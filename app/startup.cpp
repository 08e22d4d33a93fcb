#include "app/startup.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QProxyStyle>
#include <QTranslator>

#include "app/login_window.h"
#include "app/common/messages.h"
#include "app/qt_hooks.h"
#include "platform/hooks.h"
#ifdef BELORA_JOURNAL
#include "journal/writer.h"
#endif

namespace belora::app {
namespace {

// Tool-tips come up after 100 ms.
class TBeloraStili : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    if (hint == SH_ToolTip_WakeUpDelay) return 100;
    if (hint == SH_ToolTip_FallAsleepDelay) return 1000;
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};

// The toolkit's own buttons and dialogs ("Tamam", "Evet", "Hayır", the file dialogs)
// speak Turkish like the rest of the program; without the translations installed they
// stay English and nothing else changes.
void Turkce_Ceviriyi_Yukle() {
  QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
  auto* ceviri = new QTranslator(qApp);
  if (ceviri->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(ceviri);
  else
    delete ceviri;
}

}  // namespace

void Uygulamayi_Hazirla() {
  QApplication::setApplicationName(QStringLiteral("belora"));
  QApplication::setStyle(new TBeloraStili);
  Turkce_Ceviriyi_Yukle();
  Install_Qt_Hooks();
}

bool Pencereleri_Olustur(TProgram& Program) {
  if (!Sifre_Sor(Program.Sifre)) return false;
  Program.Ana_Pencere = Ana_Pencere_Olustur(Program);
  Program.Device_Password = std::make_unique<TFormDevicePassword>();
  Program.Timeout = std::make_unique<TFormTimeout>(Program.Main_Class);
  return true;
}

int Belora_Main(int argc, char** argv) {
  TMainClass main_class;
  TSifre sifre;
  sifre.Yukle();

  TBeloraApplication app(argc, argv);
  Uygulamayi_Hazirla();
  TProgram program{main_class, sifre, nullptr, nullptr, nullptr};
  if (!Pencereleri_Olustur(program)) return 0;
#ifdef BELORA_JOURNAL
  // Every change made from the windows is journalled under the system user and the login.
  journal::TYazici gunluk(journal::kPencere, [](const std::string& uyari) { hooks::Show_Notice(uyari); });
  gunluk.Set_Oturum(sifre.UserName);
  hooks::Set_Change_Recorder([&gunluk](const TDegisiklik& d) { gunluk.Yaz(d); });
#endif
  program.Ana_Pencere->show();
  const int sonuc = app.exec();
  hooks::Set_Change_Recorder({});
  Remove_Qt_Hooks();
  return sonuc;
}

}  // namespace belora::app
