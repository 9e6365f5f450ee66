/*
 * Looks up user-interface texts by key in a fixed table with one column each for Spanish, English,
 * French and Portuguese. GetText lower-cases the key and picks the column from app.Language.
 * Before the main table it tries two overrides, both taken from the settings file: an
 * employee-number wording for l5 under one customize value, and a short table of formal Spanish
 * chosen by languagestyle. Nothing is cached, since ReadSetting goes back to the settings file on
 * each call, so a change to that file shows at the next lookup.
 */
#include "session/text_table.h"

#include <iterator>
#include <optional>

#include "platform/text.h"
#include "session/settings.h"

namespace mirvane {

namespace {

// One value per column of TextRow; SelectLanguage maps the code in app.Language onto these, and
// TextIn maps them back onto a column.
enum class TextLanguage { Spanish, English, French, Portuguese };

// One row per key, with one text per language. Rows are found by a linear search in FindRow, so
// their order does not matter, but a key listed twice would only ever give its first row.
struct TextRow {
  // Stored in lower case, because GetText lower-cases the key it is given before comparing; an
  // upper-case key here could never be matched.
  std::string_view key;
  std::string_view es;  // informal Spanish; the formal forms are in kFormalSpanish
  std::string_view en;
  std::string_view fr;
  std::string_view pt;
};

// French and Portuguese have no e5 of their own and show the English one.
constexpr std::string_view kEnglishE5 =
    "ERR 5: Cannot create data file: \"%FOLDER%\"\r\n"
    "Make sure the disk unit exists, and the folder has read/write access.";

// The text table. Every text is shown as it stands, oddities included: callers
// replace the placeholders _SCORE_, %USERNAMELENGTH% and %FOLDER%, "&" marks a
// button's access key, and English l43 and l44 hold only "[l43]" and "[l44]".
// A row too long for one line keeps one language per line.
// clang-format off
constexpr TextRow kTexts[] = {
    {"l1",
     "Área de entrada al curso",
     "Course login",
     "Zone d'accès au cours",
     "Área de entrada ao curso"},
    {"l2",
     "e-Learning o capacitación a través de tecnología, permite al estudiante capacitarse a su "
     "ritmo y aumentar su nivel de retención al adquirir nuevo conocimiento de forma interactiva "
     "y entretenida.",
     "e-Learning or training using technology, allows the student to train at his/her own pace, "
     "and increase his/her retention while interactively and entertainingly acquiring new "
     "knowledge.",
     "e-Learning ou l'entraînement grâce à la technologie permet à l'étudiant de se former à son "
     "rythme et d'améliorer son niveau d'assimilation en acquerrant la connaissance de manière "
     "interactive et amusante.",
     "A capacitação e-learning permitirá ao colaborador capacitar-se em seu ritmo e aumentar seu "
     "nivel de aprendizagem ao adquirir novo conhecimento de maneira interativa e dinâmica."},
    {"l3", "&Aceptar", "&Ok", "&Accepter", "&Aceitar"},
    {"l4", "&Cancelar", "&Cancel", "A&nnuler", "&Cancelar"},
    {"l5", "Usuario", "Login", "Utilisateur", "Matrícula"},
    {"l6", "Contraseña", "Password", "Mot de passe", "Senha"},
    {"l7",
     "El usuario no existe, ¿Deseas crear la cuenta ahora?",
     "The username does not exist, do you want to create it?",
     "L'utilisateur n'existe pas. Vous voulez créer un compte maintenant?",
     "O usuário não existe, Deseja criar a conta agora?"},
    {"l8",
     "¿Deseas cerrar el curso?",
     "Do you really want to close?",
     "Vous voulez fermer le cours ?",
     "Deseja fechar o curso?"},
    {"l9", "Iniciar", "Start", "Démarrer", "Iniciar"},
    {"l10", "Ver reportes", "View reports", "Voir les résultats", "Ver relatórios"},
    {"l11", "Reportes de curso", "Course reports", "Résultat des Cours", "Relatórios de curso"},
    {"l12", "Nombre", "Name", "Nom", "Nome"},
    {"l13", "F.Inicio", "Start Date", "D.Démarrage", "D.Início"},
    {"l14", "F.U.Acceso", "Last Access Date", "D.D.Accès", "D.U.Acesso"},
    {"l15", "F.Fin", "Finish Date", "D.Fin", "D.Fim"},
    {"l16", "Calificación", "Score", "Mention", "Qualificação"},
    {"l17", "Tiempo", "Time", "Temps", "Tempo"},
    {"l18",
     "Bienvenido a esta solución e-Learning",
     "Welcome to this e-Learning solution",
     "Bienvenue à la solution e-Learning",
     "Bem vindo a esta solução E-Learning"},
    {"l19", "Nota", "Note", "Note", "Atenção"},
    {"l20",
     "Recordar el usuario y la contraseña para volver a ingresar al curso.",
     "Remember your username and password to enter the course again.",
     "Memoriser l'utilisateur et le mot de passe pour revenir au cours.",
     ""},
    {"l21", "Ejemplo: digitar", "Example: type", "Exemple : taper", "Exemplo: digitar"},
    {"l22",
     "¿Te gustaría regresar al curso en el lugar en donde lo dejaste?",
     "Would you like to return to the point where you left the course?",
     "Voudriez-vous revenir au cours où vous l'avez laissé?",
     "Gostaria de retornar ao curso no lugar onde o deixou?"},
    {"l23", "&Revisar", "&Review", "&Réviser", "&Revisar"},
    {"l24", "&Cerrar", "&Close", "&Fermer", "&Fechar"},
    {"l25", "&Guardar", "&Save", "&Garder", "&Guardar"},
    {"l26", "Revisando pantalla", "Reviewing screen", "Analyse d'écran en cours", "Revisando tela"},
    {"l27",
     "Has aprobado el examen, con una calificación de _SCORE_%",
     "You have passed the test, with a score of _SCORE_",
     "Vous avez réussi l'examen avec une notation de _SCORE_%",
     "Você aprovou a prova, com una nota de _SCORE_%"},
    {"l28",
     "Has reprobado el examen, con una calificación de _SCORE_%",
     "You have failed the test, with a score of _SCORE_",
     "Vous avez échoué à l'examen avec un notation de _SCORE_%",
     "Você não aprovou a prova, com uma nota de _SCORE_%"},
    {"l29", "Imprimir", "Print", "Imprimer", "Imprimir"},
    {"l30", "Audio", "Audio", "Son", "Audio"},
    {"l31", "Imagen", "Image", "Image", "Imagem"},
    {"l32", "Texto", "Text", "Texte", "Texto"},
    {"l33", "Contenidos", "Contents", "Contenus", "Conteúdos"},
    {"l34", "Comentarios", "Comments", "Commentaires", "Comentários"},
    {"l35",
     "Se modificó el contenido de los medios. Ver archivo relacionado de ediciones.",
     "Media content modified. View the associated edits file.",
     "Le contenu des médias a été modifié. Voir le fichier y relatif.",
     "Foi modificado conteúdo dos meios. Ver arquivo relacionado de edições."},
    {"l36", "Cursos de apoyo", "Support courses", "Cours de soutien", "Cursos de apoio"},
    {"l37",
     "Introducción al uso de las computadoras",
     "Introduction to computers",
     "Introduction a l'utilisation des ordinateurs",
     "Introdução ao uso dos computadores"},
    {"l38",
     "Introducción al uso del curso",
     "Introduction to this course",
     "Introduction a l'usage des enseignements",
     "Introdução ao do curso"},
    {"l39",
     "Desinstalar reproductor de Adobe Flash",
     "Uninstall Adobe Flash player",
     "Désinstaller le reproducteur d'Adobe Flash",
     "Desinstalar reprodutor de Adobe Flash"},
    {"l40",
     "Instalar reproductor de Adobe Flash",
     "Install Adobe Flash player",
     "Installer le reproducteur d'Adobe Flash",
     "Instalar reprodutor de Adobe Flash"},
    {"l41",
     "El nombre de usuario debe tener un máximo de %USERNAMELENGTH% caracteres.",
     "The username must maximum have a length of %USERNAMELENGTH% characters.",
     "Le nom d'utilisateur doit contenir un maximum de %USERNAMELENGTH% caractères.",
     "O nome de usuário deve ter um máximo de %USERNAMELENGTH% caracteres."},
    {"l42",
     "El nombre de usuario debe estar compuesto únicamente por números. No puede utilizar letras.",
     "The username must be conformed exclusively by numbers. It can't have any letters.",
     "Le nom d'utilisateur doit contenir uniquement des numéros, les lettres ne peuvent pas être "
     "utilisées.",
     "O nome de usuário deve estar composto unicamente por números. Não pode utilizar letras."},
    {"l43",
     "Si no recuerdas tu Número de Empleado, regresa a la pantalla de Tu Espacio y consulta en: "
     "Autogestión > Actualización de información.",
     "[l43]",
     "Si vous ne vous souvenez pas de votre nombre d'employés, retourne à l'écran de Votre Espace.",
     "Caso você não se lembre de seu número de empregado regresse à tela \"Seu Espaço\" e "
     "consulte em: Autogestão > Atualização de informação."},
    {"l44",
     "Es muy IMPORTANTE que ingreses CORRECTAMENTE tu Número de Empleado.",
     "[l44]",
     "Il est très IMPORTANT que vous avez entrez CORRECTEMENT votre Nombre d'Employés.",
     "É muito importante que ingresse corretamente seu número de empregado."},
    {"e1",
     "ERR 1: Debes suministrar una contraseña",
     "ERR 1: You must type a password",
     "ERREUR 1: Vous devez introduire un mot de passe",
     "ERRO 1: Deve fornecer uma senha"},
    {"e2",
     "ERR 2: Los datos de ingreso son erróneos",
     "ERR 2: Invalid login data",
     "ERREUR 2: Les données d'accès sont erronées",
     "ERRO 2: Os dados de ingresso são erróneos"},
    {"e3",
     "ERR 3: Error de QueryString en llamada de URL.\r\n"
     "Los parámetros han sido eliminados.",
     "ERR 3: QueryString error, while opening URL.\r\n"
     "All parameters have been trimmed.",
     "ERREUR 3: Erreur de QueryString en appel d'URL.  Les paramètres ont été éliminés.",
     "ERRO 3: Erro de QueryString na chamada de URL.  Os parâmetros foram eliminados."},
    {"e4",
     "ERR 4: Falta el archivo.",
     "ERR 4: File is missing.",
     "ERREUR 4: Fichier manquant.",
     "ERRO 4: Falta o arquivo."},
    {"e5",
     "ERR 5: Imposible crear archivo de datos: \"%FOLDER%\"\r\n"
     "Asegúrsede de que la unidad de disco existe, y se tienen permisos de lectura/escritura "
     "sobre la carpeta.",
     kEnglishE5,
     kEnglishE5,
     kEnglishE5},
    // A record that could not be written: the learner goes on, and is told
    // once, since the next change may be saved again.
    {"e6",
     "ERR 6: No se pudo guardar el avance: \"%FOLDER%\"\r\n"
     "El disco debe tener espacio libre, la carpeta permisos de lectura/escritura, y ningún otro "
     "programa debe tener el archivo bloqueado. El curso continúa; los cambios siguientes se "
     "guardarán cuando se corrija.",
     "ERR 6: Your progress could not be saved: \"%FOLDER%\"\r\n"
     "Make sure the disk has free space, the folder has read/write access, and no other program "
     "holds the file. The course goes on; later changes will be saved once this is fixed.",
     "ERREUR 6: Votre progression n'a pas pu être enregistrée : \"%FOLDER%\"\r\n"
     "Vérifiez que le disque a de l'espace libre, que le dossier est accessible en "
     "lecture/écriture et qu'aucun autre programme ne bloque le fichier. Le cours continue ; les "
     "modifications suivantes seront enregistrées une fois le problème corrigé.",
     "ERRO 6: Não foi possível salvar o seu progresso: \"%FOLDER%\"\r\n"
     "Verifique se o disco tem espaço livre, se a pasta tem permissão de leitura/escrita e se "
     "nenhum outro programa bloqueia o arquivo. O curso continua; as alterações seguintes serão "
     "salvas quando isso for corrigido."},
};
// clang-format on
static_assert(std::size(kTexts) == 44 + 6, "labels and questions l1..l44, errors e1..e6");

// A key with its formal Spanish text; keys absent from kFormalSpanish keep the informal text of
// kTexts even when the formal style is chosen.
struct FormalText {
  std::string_view key;
  std::string_view es;
};

// Spanish addressed formally ("usted"), used when the setting languagestyle is "0".
constexpr FormalText kFormalSpanish[] = {
    {"l7", "El usuario no existe, ¿Desea crear la cuenta ahora?"},
    {"l8", "¿Desea cerrar el curso?"},
    {"l22", "¿Le gustaría regresar al curso en el lugar en donde lo dejó?"},
    {"l27", "Usted aprobó el examen, con una calificación de _SCORE_%"},
    {"l28", "Usted reprobó el examen, con una calificación de _SCORE_%"},
    {"e1", "ERR 1: Debe suministrar una contraseña"},
};

// l5 labels the login field; the "varenta" installations log in with the
// employee number instead.
constexpr std::string_view kEmployeeNumberEs = "Número de Empleado";
// Used only when the language is Portuguese; French and English keep their l5 from kTexts whatever
// the customize setting holds.
constexpr std::string_view kEmployeeNumberPt = "Número de empregado";

// Exact, case-sensitive comparison with no trimming: "es" gives Spanish, but "ES", "es-MX" or an
// empty code all fall through to English.
TextLanguage SelectLanguage(std::string_view code) {
  if (code == "es") return TextLanguage::Spanish;
  if (code == "pt") return TextLanguage::Portuguese;
  if (code == "fr") return TextLanguage::French;
  return TextLanguage::English;
}

// English is reached through the break rather than its own return, so any value outside the four
// named cases also gives the English column.
std::string_view TextIn(const TextRow& row, TextLanguage language) {
  switch (language) {
    case TextLanguage::Spanish:
      return row.es;
    case TextLanguage::French:
      return row.fr;
    case TextLanguage::Portuguese:
      return row.pt;
    case TextLanguage::English:
      break;
  }
  return row.en;
}

// Searches only the six formal rows; nothing means the key has no formal form, and the caller then
// goes on to the informal table.
std::optional<std::string_view> FormalSpanish(std::string_view key) {
  for (const FormalText& formal : kFormalSpanish) {
    if (formal.key == key) return formal.es;
  }
  return std::nullopt;
}

// Compares the already lower-cased key with each row's key in table order and gives the first
// match, or null when none of the 50 rows matches.
const TextRow* FindRow(std::string_view key) {
  for (const TextRow& row : kTexts) {
    if (row.key == key) return &row;
  }
  return nullptr;
}

}  // namespace

// Resolves a key in a fixed order: the l5 employee-number override, then formal Spanish, then the
// main table, and finally the lower-cased key itself. For example, with Language "es" and
// languagestyle "0", "L27" becomes "l27", is found in kFormalSpanish and gives "Usted aprobó el
// examen, con una calificación de _SCORE_%". With Language "de", the same key gives "You have
// passed the test, with a score of _SCORE_". A key such as "X9" comes back as "x9".
std::string GetText(App& app, std::string_view key) {
  // Read before anything else and whatever the key, so that a settings file
  // that cannot be read fails every lookup alike.
  const std::string style = ReadSetting(app, "languagestyle");
  // Every later comparison is against this lower-cased form, so "E6" and "e6" give the same text.
  const std::string lower_key = LCase(key);
  // Chosen on each call, so a change of app.Language between calls takes effect at once.
  const TextLanguage language = SelectLanguage(app.Language);

  // English skips this check, and so never reads customize; it keeps "Login" for l5.
  if (lower_key == "l5" && language != TextLanguage::English) {
    // French reads the setting too, though it has no employee-number wording.
    if (ReadSetting(app, "customize") == "varenta") {
      // These returns come before the formal-Spanish check, so the employee-number wording holds
      // whatever the languagestyle.
      if (language == TextLanguage::Spanish) return std::string(kEmployeeNumberEs);
      if (language == TextLanguage::Portuguese) return std::string(kEmployeeNumberPt);
    }
  }

  // Only the exact setting value "0" selects the formal style; an empty value, "1" or any other
  // text keeps the informal Spanish of kTexts. Non-Spanish languages ignore languagestyle, even
  // though it was read above.
  if (language == TextLanguage::Spanish && style == "0") {
    if (const auto formal = FormalSpanish(lower_key)) return std::string(*formal);
  }

  // Reached by every key without an override: English l5, customised French l5 and formal-style
  // keys outside kFormalSpanish all land here.
  const TextRow* row = FindRow(lower_key);
  // An unknown key is shown to the user as its lower-cased self rather than as an empty text, so a
  // missing row stays visible on screen.
  if (row == nullptr) return lower_key;
  // The table text is copied out unchanged; placeholders such as _SCORE_ and %FOLDER% are left for
  // the caller to replace.
  return std::string(TextIn(*row, language));
}

}  // namespace mirvane
