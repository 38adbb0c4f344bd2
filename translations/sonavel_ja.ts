<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>ABOUTBOX</name>
    <message>
        <source>About Sonavel</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Sonavel for Linux</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Version 1.01</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>DLG_CATALOG_VIEW</name>
    <message>
        <source>View catalog</source>
        <translation>カタログの表示</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Artist:</source>
        <translation>アーティスト:</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>タイトル:</translation>
    </message>
    <message>
        <source>&amp;Delete...</source>
        <translation>削除(&amp;D)...</translation>
    </message>
</context>
<context>
    <name>DLG_LOOKUP</name>
    <message>
        <source>Look up titles</source>
        <translation>タイトルの検索</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>DLG_LOOKUP_CHOOSER</name>
    <message>
        <source>Titles found</source>
        <translation>見つかったタイトル</translation>
    </message>
    <message>
        <source>Several discs match. Pick the one in the drive:</source>
        <translation>複数のディスクが一致しました。ドライブのディスクを選んでください:</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>アーティスト</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>タイトル</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>年</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>国</translation>
    </message>
    <message>
        <source>Tracks</source>
        <translation>トラック数</translation>
    </message>
    <message>
        <source>&amp;Use these titles</source>
        <translation>このタイトルを使う(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;None</source>
        <translation>どれでもない(&amp;N)</translation>
    </message>
</context>
<context>
    <name>DLG_PROGRAM</name>
    <message>
        <source>Program</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Tracks:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Current program:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Add -&gt;</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Add all -&gt;</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Delete all</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Shuffle</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>DLG_START_OPTIONS</name>
    <message>
        <source>Start options</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Play</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Shuffle</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>On start ...</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Run iconic</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Auto repeat</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Small Window</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>EXIT_CDAUDIO</name>
    <message>
        <source>Sonavel for Linux</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;Stop CD &amp;&amp; exit</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;Eject CD &amp;&amp; exit</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Confirm to leave Sonavel for Linux.</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>INSERT_CATALOG</name>
    <message>
        <source>Insert Catalog</source>
        <translation>カタログの挿入</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>All records</source>
        <translation>すべてのレコード</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>選択したもの</translation>
    </message>
    <message>
        <source>Insert...</source>
        <translation>挿入...</translation>
    </message>
</context>
<context>
    <name>OPTIONS</name>
    <message>
        <source>Options</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Continue &amp;play</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;Confirm</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;Stop CD</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;Eject CD</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>FF/REW-interval (mm:ss):</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>On exit ...</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>If iconic, display ...</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;Artist</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>T&amp;itle</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;Track</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Ti&amp;me</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>On new CD ...</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;None</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>P&amp;lay</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>S&amp;huffle</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Al&amp;ways on top</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Autosa&amp;ve</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Hi&amp;de Icon</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Sound ...</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>V&amp;olume (%):</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>M&amp;ute</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>De&amp;fault output</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>ALSA:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>No sound</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Scale ...</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Sc&amp;reen</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>1×</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>1.5×</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>2×</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Loo&amp;k up unknown discs online</source>
        <translation>不明なディスクをオンラインで検索(&amp;K)</translation>
    </message>
</context>
<context>
    <name>accessible</name>
    <message>
        <source>Rewind</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Fast forward</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Previous track</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Next track</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Play</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Pause</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Eject</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Remaining time</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Shuffle</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Program</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Repeat</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>+10</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Small window</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Track 10 after +10</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Track %d</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>No disc</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>1 track, %s</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%d tracks, %s</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Track %d, %s of %s</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Track %d, %s left of %s</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Choose track %d to %d</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>, paused</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>, shuffle</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>, program</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>, repeat</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Track %d title</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>menu</name>
    <message>
        <source>&amp;File</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>新規(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>開く(&amp;O)...</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Save &amp;as...</source>
        <translation>名前を付けて保存(&amp;A)...</translation>
    </message>
    <message>
        <source>&amp;Import catalog...</source>
        <translation>カタログのインポート(&amp;I)...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>終了(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Control</source>
        <translation>操作(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <translation>再生(&amp;P)</translation>
    </message>
    <message>
        <source>P&amp;ause</source>
        <translation>一時停止(&amp;A)</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>停止(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Next track</source>
        <translation>次のトラック(&amp;N)</translation>
    </message>
    <message>
        <source>P&amp;revious track</source>
        <translation>前のトラック(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Fast forward</source>
        <translation>早送り(&amp;F)</translation>
    </message>
    <message>
        <source>R&amp;ewind</source>
        <translation>巻き戻し(&amp;E)</translation>
    </message>
    <message>
        <source>Tra&amp;ck</source>
        <translation>トラック(&amp;C)</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>&amp;Shuffle</source>
        <translation>シャッフル(&amp;S)</translation>
    </message>
    <message>
        <source>Pr&amp;ogram</source>
        <translation>プログラム(&amp;O)</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>リピート</translation>
    </message>
    <message>
        <source>E&amp;ject</source>
        <translation>取り出し(&amp;J)</translation>
    </message>
    <message>
        <source>C&amp;atalog</source>
        <translation>カタログ(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>表示(&amp;V)</translation>
    </message>
    <message>
        <source>Look up &amp;titles...</source>
        <translation>タイトルを検索(&amp;T)...</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>オプション(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Options..</source>
        <translation>オプション(&amp;O)...</translation>
    </message>
    <message>
        <source>&amp;Start Options...</source>
        <translation>起動オプション(&amp;S)...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>バージョン情報(&amp;A)...</translation>
    </message>
</context>
<context>
    <name>strings</name>
    <message>
        <source>Error!</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>Warning!</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Cannot write file: %s</source>
        <translation>ファイルに書き込めません: %s</translation>
    </message>
    <message>
        <source>Cannot read file: %s</source>
        <translation>ファイルを読み込めません: %s</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>アーティスト</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>タイトル</translation>
    </message>
    <message>
        <source>The CD in the drive is no Audio-CD.</source>
        <translation>ドライブの CD はオーディオ CD ではありません。</translation>
    </message>
    <message>
        <source>Track</source>
        <translation>トラック</translation>
    </message>
    <message>
        <source>Tracks</source>
        <translation>トラック</translation>
    </message>
    <message>
        <source>Too many tracks selected. Reduce to %d?</source>
        <translation>選択したトラックが多すぎます。%d 個に減らしますか?</translation>
    </message>
    <message>
        <source>No CD-Rom, no access on CD or no MCI-Driver installed!</source>
        <translation>CD-ROM ドライブがないか、CD にアクセスできないか、MCI ドライバーがインストールされていません。</translation>
    </message>
    <message>
        <source>Not enough memory!</source>
        <translation>メモリが足りません。</translation>
    </message>
    <message>
        <source>Unsupported database-version!</source>
        <translation>サポートされていないデータベースのバージョンです。</translation>
    </message>
    <message>
        <source>Import catalog</source>
        <translation>カタログのインポート</translation>
    </message>
    <message>
        <source>Catalog-Files</source>
        <translation>カタログ ファイル</translation>
    </message>
    <message>
        <source>All Files</source>
        <translation>すべてのファイル</translation>
    </message>
    <message>
        <source>OK to add: '%s : %s'</source>
        <translation>追加しますか: '%s : %s'</translation>
    </message>
    <message>
        <source>OK to overwrite: '%s : %s'</source>
        <translation>上書きしますか: '%s : %s'</translation>
    </message>
    <message>
        <source>%s contains %ld records.</source>
        <translation>%s には %ld 件のレコードがあります。</translation>
    </message>
    <message>
        <source>Open catalog</source>
        <translation>カタログを開く</translation>
    </message>
    <message>
        <source>Save catalog as</source>
        <translation>名前を付けてカタログを保存</translation>
    </message>
    <message>
        <source>Would you like to save the changes made in '%s'?</source>
        <translation>'%s' への変更を保存しますか?</translation>
    </message>
    <message>
        <source>OK to delete: '%s : %s'?</source>
        <translation>削除しますか: '%s : %s'</translation>
    </message>
    <message>
        <source>Cannot delete record!</source>
        <translation>レコードを削除できません。</translation>
    </message>
    <message>
        <source>No sound: %s. The CD plays on silently.</source>
        <translation>音が出ません: %s。CD は無音のまま再生を続けます。</translation>
    </message>
    <message>
        <source>The catalog '%s' is damaged:
%s

Repair it now? A copy of the damaged files is kept.</source>
        <translation>カタログ '%s' は壊れています:
%s

今すぐ修復しますか? 壊れたファイルのコピーは残されます。</translation>
    </message>
    <message>
        <source>The catalog '%s' is repaired: %ld discs kept, %ld left out.
The damaged files are kept as '%s'.</source>
        <translation>カタログ '%s' を修復しました: %ld 枚のディスクを保持し、%ld 枚を除外しました。
壊れたファイルは '%s' として残されています。</translation>
    </message>
    <message>
        <source>The catalog '%s' cannot be repaired: %s</source>
        <translation>カタログ '%s' を修復できません: %s</translation>
    </message>
    <message>
        <source>
Record %ld left out: %s</source>
        <translation>
レコード %ld を除外しました: %s</translation>
    </message>
    <message>
        <source>The titles are not saved yet: type the artist first.</source>
        <translation>タイトルはまだ保存されていません: 先にアーティストを入力してください。</translation>
    </message>
    <message>
        <source>Asking %s for the titles...</source>
        <translation>%s にタイトルを問い合わせています...</translation>
    </message>
    <message>
        <source>No titles were found for this disc.</source>
        <translation>このディスクのタイトルは見つかりませんでした。</translation>
    </message>
    <message>
        <source>The titles could not be looked up: %s</source>
        <translation>タイトルを検索できませんでした: %s</translation>
    </message>
    <message>
        <source>The titles found are for a disc of %d tracks; the disc in the drive has %d. Use them anyway?</source>
        <translation>見つかったタイトルは %d トラックのディスクのものですが、ドライブのディスクは %d トラックです。それでも使いますか?</translation>
    </message>
    <message>
        <source>No disc can be played: %s.</source>
        <translation>再生できるディスクがありません: %s。</translation>
    </message>
    <message>
        <source>
%ld of them were found in the store file without its map.</source>
        <translation>
そのうち %ld 件はマップなしでストア ファイルから見つかりました。</translation>
    </message>
    <message>
        <source>
The record at offset %ld of the store file left out: %s</source>
        <translation>
ストア ファイルのオフセット %ld のレコードを除外しました: %s</translation>
    </message>
    <message>
        <source>'%s' is not a whole catalog: %s not found. A catalog is three files of one name (.st, .mp and .nx); nothing was opened or created.</source>
        <translation>'%s' は完全なカタログではありません: %s が見つかりません。カタログは同じ名前の 3 つのファイル (.st、.mp、.nx) から成ります。何も開いたり作成したりしていません。</translation>
    </message>
    <message>
        <source>%s not found beside it.</source>
        <translation>%s が同じ場所に見つかりません。</translation>
    </message>
</context>
</TS>