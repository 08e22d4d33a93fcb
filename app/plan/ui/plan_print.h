// The year plan on paper or in a PDF: the school year with its colours and legend on one
// landscape page, the rules on the next; one painter for the preview, the printer and the PDF.
#pragma once
#include <QString>
#include <functional>

#include "app/plan/plan_model.h"
#include "platform/file_result.h"

class QDialog;
class QPagedPaintDevice;
class QWidget;

namespace belora::app::yillik {

// The pages painted.
int Plani_Boya(QPagedPaintDevice& Aygit, const TPlan_Modeli& Model, int Yil);
TDosya_Sonucu Plani_Pdf_Kaydet(const QString& Dosya, const TPlan_Modeli& Model, int Yil);
int Plani_Onizle(QWidget* Sahip, const TPlan_Modeli& Model, int Yil, const std::function<int(QDialog&)>& Goster = {});

}  // namespace belora::app::yillik
