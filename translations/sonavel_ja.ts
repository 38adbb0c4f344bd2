<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>ABOUTBOX</name>
    <message>
        <source>About Sonavel</source>
        <translation>Sonavel について</translation>
    </message>
    <message>
        <source>Sonavel for Linux</source>
        <translation>Sonavel for Linux</translation>
    </message>
    <message>
        <source>Version 1.01</source>
        <translation>バージョン 1.01</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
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
    <name>DLG_IMPORT_PROGRESS</name>
    <message>
        <source>Import catalog</source>
        <translation>カタログのインポート</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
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
        <translation>プログラム</translation>
    </message>
    <message>
        <source>Tracks:</source>
        <translation>トラック:</translation>
    </message>
    <message>
        <source>Current program:</source>
        <translation>現在のプログラム:</translation>
    </message>
    <message>
        <source>Add -&gt;</source>
        <translation>追加 -&gt;</translation>
    </message>
    <message>
        <source>Add all -&gt;</source>
        <translation>すべて追加 -&gt;</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Delete all</source>
        <translation>すべて削除</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>混ぜる</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>DLG_RIP</name>
    <message>
        <source>Rip disc</source>
        <translation>ディスクのリッピング</translation>
    </message>
    <message>
        <source>Save to &amp;folder:</source>
        <translation>保存先フォルダー(&amp;F):</translation>
    </message>
    <message>
        <source>File &amp;names:</source>
        <translation>ファイル名(&amp;N):</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>形式</translation>
    </message>
    <message>
        <source>One FLAC file per &amp;track</source>
        <translation>トラックごとに FLAC ファイル(&amp;T)</translation>
    </message>
    <message>
        <source>One FLAC file and a &amp;cue sheet</source>
        <translation>1 つの FLAC ファイルとキュー シート(&amp;C)</translation>
    </message>
    <message>
        <source>FLAC &amp;level (0-8):</source>
        <translation>FLAC レベル(&amp;L) (0-8):</translation>
    </message>
    <message>
        <source>Drive&apos;s read &amp;offset:</source>
        <translation>ドライブの読み取りオフセット(&amp;O):</translation>
    </message>
    <message>
        <source>T&amp;est and copy (read every track twice)</source>
        <translation>テストとコピー(&amp;E) (各トラックを 2 回読む)</translation>
    </message>
    <message>
        <source>&amp;Burst mode (a drive read without paranoia&apos;s checks)</source>
        <translation>バースト モード(&amp;B) (paranoia の検査なしで読む)</translation>
    </message>
    <message>
        <source>&amp;Rip</source>
        <translation>リッピング(&amp;R)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Name the folder to rip the disc to.</source>
        <translation>リッピング先のフォルダーを指定してください。</translation>
    </message>
    <message>
        <source>The FLAC level is a number from 0 (fastest) to 8 (smallest files).</source>
        <translation>FLAC レベルは 0 (最速) から 8 (最小のファイル) までの数です。</translation>
    </message>
    <message>
        <source>The read offset is a number of samples from -5880 to +5880, such as +6.</source>
        <translation>読み取りオフセットは -5880 から +5880 までのサンプル数です (+6 など)。</translation>
    </message>
    <message>
        <source>The file names cannot be made: %s.</source>
        <translation>ファイル名を作れません: %s。</translation>
    </message>
    <message>
        <source>The rip&apos;s settings could not be kept in %s; the rip goes on.</source>
        <translation>リッピングの設定を %s に保存できませんでした。リッピングは続行します。</translation>
    </message>
    <message>
        <source>Opening the disc and asking AccurateRip ...</source>
        <translation>ディスクを開いて AccurateRip に問い合わせています ...</translation>
    </message>
    <message>
        <source>The disc was ripped to %s: 1 track.</source>
        <translation>ディスクを %s にリッピングしました: 1 トラック。</translation>
    </message>
    <message>
        <source>The disc was ripped to %s: %s tracks.</source>
        <translation>ディスクを %s にリッピングしました: %s トラック。</translation>
    </message>
    <message>
        <source>AccurateRip: %s of %s tracks accurately ripped.</source>
        <translation>AccurateRip: %s / %s トラックを正確にリッピングしました。</translation>
    </message>
    <message>
        <source>AccurateRip: the disc is not in the database.</source>
        <translation>AccurateRip: ディスクはデータベースにありません。</translation>
    </message>
    <message>
        <source>AccurateRip could not be asked: %s.</source>
        <translation>AccurateRip に問い合わせできませんでした: %s。</translation>
    </message>
    <message>
        <source>AccurateRip was not asked (online lookups are not allowed in Options).</source>
        <translation>AccurateRip には問い合わせていません (オプションでオンライン検索が許可されていません)。</translation>
    </message>
    <message>
        <source>The log: %s</source>
        <translation>ログ: %s</translation>
    </message>
    <message>
        <source>The rip was cancelled.</source>
        <translation>リッピングを取り消しました。</translation>
    </message>
    <message>
        <source>The %s tracks finished are kept in %s.</source>
        <translation>完了した %s トラックは %s に残されています。</translation>
    </message>
    <message>
        <source>Nothing was kept.</source>
        <translation>何も残していません。</translation>
    </message>
    <message>
        <source>The disc could not be ripped: %s.</source>
        <translation>ディスクをリッピングできませんでした: %s。</translation>
    </message>
    <message>
        <source>Cancelling ...</source>
        <translation>取り消しています ...</translation>
    </message>
    <message>
        <source>The disc cannot be ripped: %s.</source>
        <translation>ディスクをリッピングできません: %s。</translation>
    </message>
    <message>
        <source>The disc has no titles.

Look them up online before ripping? (No names the tracks &quot;Track 1&quot;, &quot;Track 2&quot; and so on.)</source>
        <translation>ディスクにタイトルがありません。

リッピングの前にオンラインで検索しますか? (いいえを選ぶと、トラック名は &quot;Track 1&quot;、&quot;Track 2&quot; などになります。)</translation>
    </message>
    <message>
        <source>Track %d of %zu (%s): %d %%</source>
        <translation>トラック %d / %zu (%s): %d %%</translation>
    </message>
    <message>
        <source>All: %d %%, %.1f× real time, %s left</source>
        <translation>全体: %d %%、実時間の %.1f 倍、残り %s</translation>
    </message>
    <message>
        <source>(no artist)</source>
        <translation>(アーティストなし)</translation>
    </message>
    <message>
        <source>(no title)</source>
        <translation>(タイトルなし)</translation>
    </message>
    <message>
        <source>%s / %s, 1 track</source>
        <translation>%s / %s、1 トラック</translation>
    </message>
    <message>
        <source>%s / %s, %s tracks</source>
        <translation>%s / %s、%s トラック</translation>
    </message>
    <message>
        <source>from the drive %s</source>
        <translation>ドライブ %s から</translation>
    </message>
    <message>
        <source>(first found)</source>
        <translation>(最初に見つかったもの)</translation>
    </message>
    <message>
        <source>from the image %s</source>
        <translation>イメージ %s から</translation>
    </message>
</context>
<context>
    <name>DLG_START_OPTIONS</name>
    <message>
        <source>Start options</source>
        <translation>起動オプション</translation>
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
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>再生</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>シャッフル</translation>
    </message>
    <message>
        <source>On start ...</source>
        <translation>起動時 ...</translation>
    </message>
    <message>
        <source>Run iconic</source>
        <translation>最小化して起動</translation>
    </message>
    <message>
        <source>Auto repeat</source>
        <translation>自動リピート</translation>
    </message>
    <message>
        <source>Small Window</source>
        <translation>小さいウィンドウ</translation>
    </message>
</context>
<context>
    <name>EXIT_CDAUDIO</name>
    <message>
        <source>Sonavel for Linux</source>
        <translation>Sonavel for Linux</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>終了(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>キャンセル(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Stop CD &amp;&amp; exit</source>
        <translation>CD を停止して終了(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Eject CD &amp;&amp; exit</source>
        <translation>CD を取り出して終了(&amp;E)</translation>
    </message>
    <message>
        <source>Confirm to leave Sonavel for Linux.</source>
        <translation>Sonavel for Linux を終了します。</translation>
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
        <translation>オプション</translation>
    </message>
    <message>
        <source>Continue &amp;play</source>
        <translation>再生を続ける(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Confirm</source>
        <translation>確認する(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Stop CD</source>
        <translation>CD を停止(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Eject CD</source>
        <translation>CD を取り出す(&amp;E)</translation>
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
        <source>FF/REW-interval (mm:ss):</source>
        <translation>早送り/巻き戻しの間隔 (mm:ss):</translation>
    </message>
    <message>
        <source>On exit ...</source>
        <translation>終了時 ...</translation>
    </message>
    <message>
        <source>If iconic, display ...</source>
        <translation>最小化時の表示 ...</translation>
    </message>
    <message>
        <source>&amp;Artist</source>
        <translation>アーティスト(&amp;A)</translation>
    </message>
    <message>
        <source>T&amp;itle</source>
        <translation>タイトル(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Track</source>
        <translation>トラック(&amp;T)</translation>
    </message>
    <message>
        <source>Ti&amp;me</source>
        <translation>時間(&amp;M)</translation>
    </message>
    <message>
        <source>On new CD ...</source>
        <translation>新しい CD ...</translation>
    </message>
    <message>
        <source>&amp;None</source>
        <translation>なし(&amp;N)</translation>
    </message>
    <message>
        <source>P&amp;lay</source>
        <translation>再生(&amp;L)</translation>
    </message>
    <message>
        <source>S&amp;huffle</source>
        <translation>シャッフル(&amp;H)</translation>
    </message>
    <message>
        <source>Al&amp;ways on top</source>
        <translation>常に手前に表示(&amp;W)</translation>
    </message>
    <message>
        <source>Autosa&amp;ve</source>
        <translation>自動保存(&amp;V)</translation>
    </message>
    <message>
        <source>Hi&amp;de Icon</source>
        <translation>アイコンを隠す(&amp;D)</translation>
    </message>
    <message>
        <source>Sound ...</source>
        <translation>サウンド ...</translation>
    </message>
    <message>
        <source>V&amp;olume (%):</source>
        <translation>音量(&amp;O) (%):</translation>
    </message>
    <message>
        <source>M&amp;ute</source>
        <translation>消音(&amp;U)</translation>
    </message>
    <message>
        <source>De&amp;fault output</source>
        <translation>既定の出力(&amp;F)</translation>
    </message>
    <message>
        <source>ALSA:</source>
        <translation>ALSA:</translation>
    </message>
    <message>
        <source>No sound</source>
        <translation>音なし</translation>
    </message>
    <message>
        <source>Scale ...</source>
        <translation>拡大率 ...</translation>
    </message>
    <message>
        <source>Sc&amp;reen</source>
        <translation>画面に合わせる(&amp;R)</translation>
    </message>
    <message>
        <source>1×</source>
        <translation>1×</translation>
    </message>
    <message>
        <source>1.5×</source>
        <translation>1.5×</translation>
    </message>
    <message>
        <source>2×</source>
        <translation>2×</translation>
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
        <translation>巻き戻し</translation>
    </message>
    <message>
        <source>Fast forward</source>
        <translation>早送り</translation>
    </message>
    <message>
        <source>Previous track</source>
        <translation>前のトラック</translation>
    </message>
    <message>
        <source>Next track</source>
        <translation>次のトラック</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>再生</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>一時停止</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Eject</source>
        <translation>取り出し</translation>
    </message>
    <message>
        <source>Remaining time</source>
        <translation>残り時間</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>シャッフル</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>プログラム</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>リピート</translation>
    </message>
    <message>
        <source>+10</source>
        <translation>+10</translation>
    </message>
    <message>
        <source>Small window</source>
        <translation>小さいウィンドウ</translation>
    </message>
    <message>
        <source>Track 10 after +10</source>
        <translation>+10 の後のトラック 10</translation>
    </message>
    <message>
        <source>Track %d</source>
        <translation>トラック %d</translation>
    </message>
    <message>
        <source>No disc</source>
        <translation>ディスクなし</translation>
    </message>
    <message>
        <source>1 track, %s</source>
        <translation>1 トラック、%s</translation>
    </message>
    <message>
        <source>%d tracks, %s</source>
        <translation>%d トラック、%s</translation>
    </message>
    <message>
        <source>Track %d, %s of %s</source>
        <translation>トラック %d、%s / %s</translation>
    </message>
    <message>
        <source>Track %d, %s left of %s</source>
        <translation>トラック %d、残り %s / %s</translation>
    </message>
    <message>
        <source>Choose track %d to %d</source>
        <translation>トラック %d から %d を選択</translation>
    </message>
    <message>
        <source>, paused</source>
        <translation>、一時停止中</translation>
    </message>
    <message>
        <source>, shuffle</source>
        <translation>、シャッフル</translation>
    </message>
    <message>
        <source>, program</source>
        <translation>、プログラム</translation>
    </message>
    <message>
        <source>, repeat</source>
        <translation>、リピート</translation>
    </message>
</context>
<context>
    <name>command line</name>
    <message>
        <source>Usage: sonavel [OPTION]... [DISC]
Sonavel 1.01, an audio-CD player that keeps a catalog of every disc&apos;s titles.

      --drive DEVICE     play the CD drive DEVICE (such as /dev/sr0)
      --image FILE.cue   play a disc image (BIN/CUE, cdrdao .toc or Nero .nrg)
      --catalog BASE     keep the titles in the catalog BASE (BASE.st, .mp, .nx)
                         instead of cddat in the data directory
      --data-dir DIR     keep the settings (sonavel.ini), the default catalog and
                         the drive&apos;s configuration (cdaudio.ini) in DIR
      --play             play the disc at the start (the running player&apos;s, if
                         one runs)
      --eject            open the drive&apos;s door (the running player&apos;s, if one
                         runs) and exit
      --help             show this help and exit
      --version          show the version and exit

DISC, as the desktop names it, plays instead of the configured drive: cdda://
(the first CD drive), cdda:///dev/sr1 or cdda://sr1 (that drive), or a disc
image as a path or a file:// URI. Qt&apos;s options (-platform, -display, -style, ...)
are taken too.

Each option holds for this run only, over cdaudio.ini and the defaults. Without
--data-dir the settings live in $XDG_CONFIG_HOME/sonavel (~/.config/sonavel) and
the catalog in $XDG_DATA_HOME/sonavel (~/.local/share/sonavel), or both in the
program&apos;s own directory in its build tree.
Keys: Ctrl+P play/pause, Ctrl+Right/Left next/previous track, Ctrl+. stop,
Ctrl+E eject, Ctrl+S save the titles, Ctrl+O open a catalog, Ctrl+Q exit, F1 about.
</source>
        <translation>使い方: sonavel [オプション]... [ディスク]
Sonavel 1.01 は、すべてのディスクのタイトルをカタログに記録するオーディオ CD プレーヤーです。

      --drive DEVICE     CD ドライブ DEVICE を再生する (/dev/sr0 など)
      --image FILE.cue   ディスク イメージを再生する (BIN/CUE、cdrdao .toc、Nero .nrg)
      --catalog BASE     タイトルをデータ ディレクトリの cddat ではなくカタログ BASE
                         (BASE.st、.mp、.nx) に記録する
      --data-dir DIR     設定 (sonavel.ini)、既定のカタログ、ドライブの設定
                         (cdaudio.ini) を DIR に置く
      --play             起動時にディスクを再生する (プレーヤーが動作中なら
                         そのプレーヤーで)
      --eject            ドライブのトレイを開いて終了する (プレーヤーが動作中なら
                         そのプレーヤーで)
      --help             このヘルプを表示して終了する
      --version          バージョンを表示して終了する

デスクトップが付ける名前のディスク (DISC) は、設定したドライブの代わりに再生されます:
cdda:// (最初の CD ドライブ)、cdda:///dev/sr1 または cdda://sr1 (そのドライブ)、
またはパスか file:// URI で示すディスク イメージ。Qt のオプション (-platform、
-display、-style など) も使えます。

各オプションはこの実行にだけ有効で、cdaudio.ini と既定値より優先されます。
--data-dir がなければ、設定は $XDG_CONFIG_HOME/sonavel (~/.config/sonavel)、
カタログは $XDG_DATA_HOME/sonavel (~/.local/share/sonavel) に置かれます。
ビルド ツリーではどちらもプログラムのディレクトリに置かれます。
キー: Ctrl+P 再生/一時停止、Ctrl+Right/Left 次/前のトラック、Ctrl+. 停止、
Ctrl+E 取り出し、Ctrl+S タイトルを保存、Ctrl+O カタログを開く、Ctrl+Q 終了、F1 バージョン情報。
</translation>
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
    <message>
        <source>&amp;Rip disc...</source>
        <translation>ディスクをリッピング(&amp;R)...</translation>
    </message>
    <message>
        <source>Tray</source>
        <translation>トレイ</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>再生/一時停止</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>次のトラック</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>前のトラック</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Eject</source>
        <translation>取り出し</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>終了</translation>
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
        <source>OK to add: &apos;%s : %s&apos;</source>
        <translation>追加しますか: &apos;%s : %s&apos;</translation>
    </message>
    <message>
        <source>OK to overwrite: &apos;%s : %s&apos;</source>
        <translation>上書きしますか: &apos;%s : %s&apos;</translation>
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
        <source>Would you like to save the changes made in &apos;%s&apos;?</source>
        <translation>&apos;%s&apos; への変更を保存しますか?</translation>
    </message>
    <message>
        <source>OK to delete: &apos;%s : %s&apos;?</source>
        <translation>削除しますか: &apos;%s : %s&apos;</translation>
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
        <source>The catalog &apos;%s&apos; is repaired: %ld discs kept, %ld left out.
The damaged files are kept as &apos;%s&apos;.</source>
        <translation>カタログ &apos;%s&apos; を修復しました: %ld 枚のディスクを保持し、%ld 枚を除外しました。
壊れたファイルは &apos;%s&apos; として残されています。</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; cannot be repaired: %s</source>
        <translation>カタログ &apos;%s&apos; を修復できません: %s</translation>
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
The record at offset %ld of the store file left out: %s</source>
        <translation>
ストア ファイルのオフセット %ld のレコードを除外しました: %s</translation>
    </message>
    <message>
        <source>&apos;%s&apos; is not a whole catalog: %s not found. A catalog is three files of one name (.st, .mp and .nx); nothing was opened or created.</source>
        <translation>&apos;%s&apos; は完全なカタログではありません: %s が見つかりません。カタログは同じ名前の 3 つのファイル (.st、.mp、.nx) から成ります。何も開いたり作成したりしていません。</translation>
    </message>
    <message>
        <source>%s not found beside it.</source>
        <translation>%s が同じ場所に見つかりません。</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; is damaged: repair it now (a copy of the damaged files is kept)?</source>
        <translation>カタログ &apos;%s&apos; は壊れています: 今すぐ修復しますか (壊れたファイルのコピーは残されます)?</translation>
    </message>
    <message>
        <source>Copying the discs of %s: %ld of %ld</source>
        <translation>%s のディスクをコピーしています: %ld / %ld</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; is damaged, so nothing was changed: open it again with File &gt; Open, which offers to repair it (a copy of the damaged files is kept).</source>
        <translation>カタログ &apos;%s&apos; は壊れているため、何も変更していません: [ファイル] &gt; [開く] でもう一度開くと修復できます (壊れたファイルのコピーは残されます)。</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; is in use by another program, so nothing was changed: try again in a moment, or once the other program has closed it.</source>
        <translation>カタログ &apos;%s&apos; は別のプログラムが使用中のため、何も変更していません: しばらくしてから、または別のプログラムが閉じてから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; has reached its size limit of 2 GiB of records, so nothing was changed: delete discs you no longer need (Catalog &gt; View) or start a new catalog.</source>
        <translation>カタログ &apos;%s&apos; はレコードの上限 2 GiB に達したため、何も変更していません: 不要なディスクを削除するか ([カタログ] &gt; [表示])、新しいカタログを始めてください。</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; could not be written, so the change was not made: check that the disk has room and that the catalog&apos;s files may be written, then try again.</source>
        <translation>カタログ &apos;%s&apos; に書き込めなかったため、変更していません: ディスクの空きとカタログのファイルへの書き込み権限を確認してから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; could not be read: check the disk and that the catalog&apos;s files may be read, then try again.</source>
        <translation>カタログ &apos;%s&apos; を読み込めませんでした: ディスクとカタログのファイルの読み取り権限を確認してから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; could not be opened or created: check that its folder exists and may be written, then open it again with File &gt; Open.</source>
        <translation>カタログ &apos;%s&apos; を開くことも作成することもできませんでした: フォルダーがあり書き込めることを確認してから、[ファイル] &gt; [開く] でもう一度開いてください。</translation>
    </message>
    <message>
        <source>There was not enough memory to work on the catalog &apos;%s&apos;, so nothing was changed: close other programs and try again.</source>
        <translation>カタログ &apos;%s&apos; を処理するためのメモリが足りなかったため、何も変更していません: 他のプログラムを閉じてから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; could not do what was asked: try again, and if this comes back, check it with &apos;sonavel-catalog verify&apos;.</source>
        <translation>カタログ &apos;%s&apos; で要求された処理ができませんでした: もう一度お試しください。繰り返す場合は &apos;sonavel-catalog verify&apos; で確認してください。</translation>
    </message>
    <message>
        <source>The catalog &apos;%s&apos; could not be closed properly: what was saved is kept, and should it be found damaged when it is opened next, the player offers to repair it.</source>
        <translation>カタログ &apos;%s&apos; を正しく閉じられませんでした: 保存した内容は残っています。次に開いたときに壊れていれば、プレーヤーが修復を提案します。</translation>
    </message>
    <message>
        <source>The titles are longer than a record of the catalog &apos;%s&apos; holds, so they were not saved: shorten some of them and save again.</source>
        <translation>タイトルがカタログ &apos;%s&apos; のレコードに収まらないため、保存していません: いくつか短くしてから、もう一度保存してください。</translation>
    </message>
    <message>
        <source>
%ld discs were found in the store file without its map.</source>
        <translation>
%ld 枚のディスクがマップなしでストア ファイルから見つかりました。</translation>
    </message>
</context>
</TS>
