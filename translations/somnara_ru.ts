<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ChangeLog</name>
    <message>
        <source>The unsaved changes in &apos;%1&apos; cannot be read (change %2)</source>
        <translation>Несохранённые изменения в «%1» не удаётся прочитать (изменение %2)</translation>
    </message>
    <message>
        <source>The unsaved changes in &apos;%1&apos; do not fit the journal (change %2)</source>
        <translation>Несохранённые изменения в «%1» не подходят к дневнику (изменение %2)</translation>
    </message>
    <message>
        <source>Cannot keep the unsaved changes &apos;%1&apos; aside as &apos;%2&apos;</source>
        <translation>Не удаётся отложить несохранённые изменения «%1» под именем «%2»</translation>
    </message>
    <message>
        <source>Cannot record the changes in &apos;%1&apos;: %2</source>
        <translation>Не удаётся записать изменения в «%1»: %2</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>%1, a journal of dreams.

The journal is the folder DB in the current directory, unless --journal
or --user-journal names another folder to hold it. Qt&apos;s own options,
such as -style and -platform, are taken as well.</source>
        <translation>%1 — дневник снов.

Дневник хранится в папке DB текущего каталога, если --journal или
--user-journal не указывают для него другую папку. Принимаются и
собственные параметры Qt, например -style и -platform.</translation>
    </message>
    <message>
        <source>Displays these options.</source>
        <translation>Показать эти параметры.</translation>
    </message>
    <message>
        <source>Open the journal in &lt;folder&gt;/DB; the folder is made when it is missing.</source>
        <translation>Открыть дневник в &lt;папка&gt;/DB; если папки нет, она будет создана.</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>папка</translation>
    </message>
    <message>
        <source>Open the journal in your data folder, %1/DB (as the desktop&apos;s launcher does).</source>
        <translation>Открыть дневник в вашей папке данных, %1/DB (так его открывает значок в меню приложений).</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Лишний аргумент «%1».</translation>
    </message>
    <message>
        <source>--journal and --user-journal cannot be used together.</source>
        <translation>--journal и --user-journal нельзя указывать вместе.</translation>
    </message>
    <message>
        <source>--journal needs a folder.</source>
        <translation>Для --journal нужно указать папку.</translation>
    </message>
    <message>
        <source>No data folder is known for this user.</source>
        <translation>Для этого пользователя папка данных неизвестна.</translation>
    </message>
    <message>
        <source>Cannot make the journal folder &apos;%1&apos;: %2.</source>
        <translation>Не удаётся создать папку дневника «%1»: %2.</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for the options.</source>
        <translation>Список параметров: «%1 --help».</translation>
    </message>
</context>
<context>
    <name>ConfirmBox</name>
    <message>
        <source>Confirm</source>
        <translation>Подтверждение</translation>
    </message>
</context>
<context>
    <name>Convert</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>«%1» — недопустимое целое число</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <translation>«%1» — недопустимое число с плавающей точкой</translation>
    </message>
</context>
<context>
    <name>DateTime</name>
    <message>
        <source>&apos;%1&apos; is not a valid date and time</source>
        <translation>«%1» — недопустимые дата и время</translation>
    </message>
</context>
<context>
    <name>DreamKeys</name>
    <message numerus="yes">
        <source>%n records cannot be read whole. They are shown with the unreadable cells empty, sort after the others, and are saved as they are:</source>
        <translation>
            <numerusform>%n запись не удаётся прочитать целиком. Такие записи показаны с пустыми нечитаемыми ячейками, при сортировке стоят после остальных и сохраняются как есть:</numerusform>
            <numerusform>%n записи не удаётся прочитать целиком. Такие записи показаны с пустыми нечитаемыми ячейками, при сортировке стоят после остальных и сохраняются как есть:</numerusform>
            <numerusform>%n записей не удаётся прочитать целиком. Такие записи показаны с пустыми нечитаемыми ячейками, при сортировке стоят после остальных и сохраняются как есть:</numerusform>
        </translation>
    </message>
    <message>
        <source>A record cannot be read whole. It is shown with the unreadable cells empty, sorts after the others, and is saved as it is:</source>
        <translation>Одну запись не удаётся прочитать целиком. Она показана с пустыми нечитаемыми ячейками, при сортировке стоит после остальных и сохраняется как есть:</translation>
    </message>
    <message>
        <source>record %1 (line %2): %3</source>
        <translation>запись %1 (строка %2): %3</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>и ещё %1</translation>
    </message>
</context>
<context>
    <name>DreamPane</name>
    <message>
        <source>Contents of the dream is shown here</source>
        <translation>Здесь будет показан текст сна</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Просмотр</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Правка</translation>
    </message>
</context>
<context>
    <name>DreamStore</name>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>Clock</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Тема</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Вид</translation>
    </message>
    <message>
        <source>Place</source>
        <translation>Место</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Поза</translation>
    </message>
    <message>
        <source>Clarity</source>
        <translation>Ясн.</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Дл.</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Ред.</translation>
    </message>
    <message>
        <source>Date</source>
        <comment>in full</comment>
        <translation>Дата</translation>
    </message>
    <message>
        <source>Clock</source>
        <comment>in full</comment>
        <translation>Время суток</translation>
    </message>
    <message>
        <source>Subject</source>
        <comment>in full</comment>
        <translation>Тема</translation>
    </message>
    <message>
        <source>Type</source>
        <comment>in full</comment>
        <translation>Вид</translation>
    </message>
    <message>
        <source>Place</source>
        <comment>in full</comment>
        <translation>Место</translation>
    </message>
    <message>
        <source>Position</source>
        <comment>in full</comment>
        <translation>Поза</translation>
    </message>
    <message>
        <source>Clarity</source>
        <comment>in full</comment>
        <translation>Ясность</translation>
    </message>
    <message>
        <source>Duration</source>
        <comment>in full</comment>
        <translation>Длительность</translation>
    </message>
    <message>
        <source>Lock</source>
        <comment>in full</comment>
        <translation>Правка записи (замок)</translation>
    </message>
</context>
<context>
    <name>ExportCommand</name>
    <message>
        <source>HTML files</source>
        <translation>Файлы HTML</translation>
    </message>
    <message>
        <source>Markdown files</source>
        <translation>Файлы Markdown</translation>
    </message>
    <message>
        <source>CSV files</source>
        <translation>Файлы CSV</translation>
    </message>
    <message>
        <source>PDF files</source>
        <translation>Файлы PDF</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>Cannot export to &apos;%1&apos;: the journal&apos;s folder holds only the journal&apos;s own files. Choose another folder.</source>
        <translation>Нельзя экспортировать в «%1»: в папке дневника хранятся только его собственные файлы. Выберите другую папку.</translation>
    </message>
    <message>
        <source>Exporting to %1...</source>
        <translation>Экспорт в %1...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>FindBar</name>
    <message>
        <source>Find:</source>
        <translation>Найти:</translation>
    </message>
    <message>
        <source>Previous (Shift+F3)</source>
        <translation>Предыдущий (Shift+F3)</translation>
    </message>
    <message>
        <source>Next (F3)</source>
        <translation>Следующий (F3)</translation>
    </message>
    <message>
        <source>No dream holds this text</source>
        <translation>Этого текста нет ни в одном сне</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 из %2</translation>
    </message>
</context>
<context>
    <name>JournalBackup</name>
    <message>
        <source>No backup of &apos;%1&apos; could be made before saving: %2</source>
        <translation>Перед сохранением не удалось сделать резервную копию «%1»: %2</translation>
    </message>
    <message>
        <source>Cannot create the folder &apos;%1&apos;</source>
        <translation>Не удаётся создать папку «%1»</translation>
    </message>
</context>
<context>
    <name>JournalDocument</name>
    <message>
        <source>Element does not contain a single text node</source>
        <translation>Элемент не содержит ровно один текстовый узел</translation>
    </message>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Индекс списка вне допустимых границ (%1)</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>отсутствует</translation>
    </message>
    <message>
        <source>Cannot save &apos;%1&apos; in the encoding &apos;%2&apos;</source>
        <translation>Не удаётся сохранить «%1» в кодировке «%2»</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a dream journal: its root element is &lt;%2&gt;, not &lt;Contents&gt;</source>
        <translation>«%1» — не дневник снов: его корневой элемент &lt;%2&gt;, а не &lt;Contents&gt;</translation>
    </message>
</context>
<context>
    <name>JournalExport</name>
    <message>
        <source>Cannot write the export: %1</source>
        <translation>Не удаётся записать экспорт: %1</translation>
    </message>
    <message>
        <source>Dream journal</source>
        <translation>Дневник снов</translation>
    </message>
    <message>
        <source>Lucid</source>
        <translation>Осознанный сон</translation>
    </message>
</context>
<context>
    <name>JournalLock</name>
    <message>
        <source>Cannot lock the journal in &apos;%1&apos;: permission denied</source>
        <translation>Не удаётся заблокировать дневник в «%1»: нет доступа</translation>
    </message>
    <message>
        <source>Cannot lock the journal in &apos;%1&apos;</source>
        <translation>Не удаётся заблокировать дневник в «%1»</translation>
    </message>
    <message>
        <source>This journal is already open in another Somnara window</source>
        <translation>Этот дневник уже открыт в другом окне Somnara</translation>
    </message>
</context>
<context>
    <name>JournalText</name>
    <message>
        <source>Cannot load &apos;%1&apos;: %2 at line %3, column %4</source>
        <translation>Не удаётся загрузить «%1»: %2 (строка %3, столбец %4)</translation>
    </message>
    <message>
        <source>the byte 0x98 is not a character of Windows-1251</source>
        <translation>байт 0x98 не является символом Windows-1251</translation>
    </message>
    <message>
        <source>the byte 0x%1 is not valid UTF-8</source>
        <translation>байт 0x%1 недопустим в UTF-8</translation>
    </message>
    <message>
        <source>Cannot load &apos;%1&apos;: the encoding &apos;%2&apos; is not supported</source>
        <translation>Не удаётся загрузить «%1»: кодировка «%2» не поддерживается</translation>
    </message>
    <message>
        <source>the bytes are not valid %1</source>
        <translation>байты недопустимы в кодировке %1</translation>
    </message>
    <message>
        <source>U+%1 in the markup has no byte in Windows-1251</source>
        <translation>для символа U+%1 в разметке нет байта в Windows-1251</translation>
    </message>
</context>
<context>
    <name>ListsDialog</name>
    <message>
        <source>Edit lists</source>
        <translation>Списки</translation>
    </message>
    <message>
        <source>Places</source>
        <translation>Места</translation>
    </message>
    <message>
        <source>Positions</source>
        <translation>Позы</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Заменить</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Unsaved changes from %1 were found. Recover them?</source>
        <translation>Найдены несохранённые изменения от %1. Восстановить их?</translation>
    </message>
    <message>
        <source>Saving the journal…</source>
        <translation>Сохранение дневника…</translation>
    </message>
    <message>
        <source>Loading the journal…</source>
        <translation>Загрузка дневника…</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>&amp;Export...</source>
        <translation>&amp;Экспорт...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Выход</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Правка</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Отменить</translation>
    </message>
    <message>
        <source>&amp;Lists...</source>
        <translation>&amp;Списки...</translation>
    </message>
    <message>
        <source>&amp;Options...</source>
        <translation>&amp;Параметры...</translation>
    </message>
    <message>
        <source>&amp;Find...</source>
        <translation>&amp;Найти...</translation>
    </message>
    <message>
        <source>Find &amp;Next</source>
        <translation>Найти &amp;далее</translation>
    </message>
    <message>
        <source>Find &amp;Previous</source>
        <translation>Найти &amp;ранее</translation>
    </message>
    <message>
        <source>&amp;Dream</source>
        <translation>&amp;Сон</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Новый</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Удалить</translation>
    </message>
    <message>
        <source>&amp;Write a dream now</source>
        <translation>&amp;Записать сон сейчас</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Вид</translation>
    </message>
    <message>
        <source>&amp;HTML</source>
        <translation>&amp;HTML</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;О программе</translation>
    </message>
    <message>
        <source>&amp;Sort by</source>
        <translation>&amp;Сортировка</translation>
    </message>
    <message>
        <source>&amp;Date</source>
        <translation>&amp;Дата</translation>
    </message>
    <message>
        <source>D&amp;uration</source>
        <translation>Д&amp;лительность</translation>
    </message>
    <message>
        <source>&amp;Clarity</source>
        <translation>&amp;Ясность</translation>
    </message>
    <message>
        <source>&amp;Ascending</source>
        <translation>По &amp;возрастанию</translation>
    </message>
    <message>
        <source>&amp;Filter</source>
        <translation>&amp;Фильтр</translation>
    </message>
    <message>
        <source>&amp;All</source>
        <translation>&amp;Все</translation>
    </message>
    <message>
        <source>&amp;Lucid dream</source>
        <translation>Осоз&amp;нанный сон</translation>
    </message>
    <message>
        <source>&amp;OOBE</source>
        <translation>Вне&amp;телесный опыт</translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation>&amp;Предыдущий</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>С&amp;ледующий</translation>
    </message>
    <message>
        <source>S&amp;tatistics...</source>
        <translation>Ст&amp;атистика...</translation>
    </message>
    <message>
        <source>&amp;Bold</source>
        <translation>&amp;Полужирный</translation>
    </message>
    <message>
        <source>&amp;Italic</source>
        <translation>&amp;Курсив</translation>
    </message>
    <message>
        <source>&amp;Underlined</source>
        <translation>Под&amp;чёркнутый</translation>
    </message>
    <message>
        <source>&amp;Align</source>
        <translation>&amp;Выравнивание</translation>
    </message>
    <message>
        <source>&amp;Left</source>
        <translation>По &amp;левому краю</translation>
    </message>
    <message>
        <source>&amp;Center</source>
        <translation>По &amp;центру</translation>
    </message>
    <message>
        <source>&amp;Right</source>
        <translation>По &amp;правому краю</translation>
    </message>
    <message>
        <source>&amp;Color...</source>
        <translation>&amp;Цвет...</translation>
    </message>
    <message>
        <source>&amp;Lucid</source>
        <translation>&amp;Осознанный сон</translation>
    </message>
    <message>
        <source>&amp;Dream</source>
        <comment>the kind of dreams shown</comment>
        <translation>&amp;Обычный сон</translation>
    </message>
</context>
<context>
    <name>OptionsDialog</name>
    <message>
        <source>Text sample</source>
        <translation>Образец текста</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>Полужирный</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Курсив</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>Подчёркнутый</translation>
    </message>
    <message>
        <source>%1 size: &apos;%2&apos; is not a whole number from 1 to %3</source>
        <translation>%1: размер «%2» — не целое число от 1 до %3</translation>
    </message>
    <message>
        <source>Опции</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Dream text</source>
        <translation>Текст сна</translation>
    </message>
    <message>
        <source>Lucid text</source>
        <translation>Осознанный сон</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
</context>
<context>
    <name>Page</name>
    <message>
        <source>Cannot write &apos;%1&apos;: %2</source>
        <translation>Не удаётся записать «%1»: %2</translation>
    </message>
</context>
<context>
    <name>PageView</name>
    <message>
        <source>The text goes on beyond what this view shows; the Edit tab shows it whole.</source>
        <translation>Здесь показано не всё: текст продолжается, целиком он виден на вкладке «Правка».</translation>
    </message>
</context>
<context>
    <name>PdfExport</name>
    <message>
        <source>Cannot start the PDF: %1</source>
        <translation>Не удаётся начать PDF: %1</translation>
    </message>
    <message>
        <source>Cannot start a PDF page: %1</source>
        <translation>Не удаётся начать страницу PDF: %1</translation>
    </message>
    <message>
        <source>Cannot finish the PDF: %1</source>
        <translation>Не удаётся завершить PDF: %1</translation>
    </message>
</context>
<context>
    <name>SaveFile</name>
    <message>
        <source>Cannot open &apos;%1&apos;: %2</source>
        <translation>Не удаётся открыть «%1»: %2</translation>
    </message>
    <message>
        <source>Cannot read &apos;%1&apos;: %2</source>
        <translation>Не удаётся прочитать «%1»: %2</translation>
    </message>
    <message>
        <source>Cannot save &apos;%1&apos;: %2</source>
        <translation>Не удаётся сохранить «%1»: %2</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Cannot write the settings file &quot;%1&quot;: %2</source>
        <translation>Не удаётся записать файл настроек «%1»: %2</translation>
    </message>
</context>
<context>
    <name>StatisticsWindow</name>
    <message>
        <source>Dream</source>
        <translation>Обычные</translation>
    </message>
    <message>
        <source>Lucid</source>
        <translation>Осознанные</translation>
    </message>
    <message>
        <source>Out-of-body</source>
        <translation>Внетелесные</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Другие</translation>
    </message>
    <message>
        <source>Lucid share (%)</source>
        <translation>Доля осознанных (%)</translation>
    </message>
    <message>
        <source>Records</source>
        <translation>Записи</translation>
    </message>
    <message>
        <source>Save chart</source>
        <translation>Сохранить диаграмму</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>Изображения PNG (*.png)</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Статистика</translation>
    </message>
    <message>
        <source>Current view only</source>
        <translation>Только записи, показанные в таблице</translation>
    </message>
    <message>
        <source>There is nothing to show yet.</source>
        <translation>Пока показывать нечего.</translation>
    </message>
    <message>
        <source>Dreams per month</source>
        <translation>Сны по месяцам</translation>
    </message>
    <message>
        <source>Share of lucid dreams per month</source>
        <translation>Доля осознанных снов по месяцам</translation>
    </message>
    <message>
        <source>Clarity</source>
        <translation>Ясность</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Длительность</translation>
    </message>
    <message>
        <source>Places</source>
        <translation>Места</translation>
    </message>
    <message>
        <source>Positions</source>
        <translation>Позы</translation>
    </message>
    <message>
        <source>Dream signs</source>
        <translation>Знаки сна</translation>
    </message>
    <message>
        <source>Save as PNG...</source>
        <translation>Сохранить как PNG...</translation>
    </message>
    <message>
        <source>No record has a readable date.</source>
        <translation>Ни у одной записи нет читаемой даты.</translation>
    </message>
    <message>
        <source>Longest run of days with a recorded dream: %1 (%2 to %3)</source>
        <translation>Самая длинная серия дней с записанным сном: %1 (с %2 по %3)</translation>
    </message>
    <message>
        <source>; records without a readable date: %1</source>
        <translation>; записей без читаемой даты: %1</translation>
    </message>
    <message>
        <source>Left out of the distributions: clarity not given %1, unreadable %2; duration not given %3, unreadable %4</source>
        <translation>Не вошли в распределения: ясность не указана — %1, не читается — %2; длительность не указана — %3, не читается — %4</translation>
    </message>
</context>
<context>
    <name>StringTable</name>
    <message>
        <source>Do you really want to delete the record?</source>
        <translation>Вы действительно хотите удалить запись?</translation>
    </message>
</context>
</TS>
