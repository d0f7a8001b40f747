# The player's facts, named here alone: configure_file writes them into the sources that show
# them (player/PlayerFacts.h.in for the program and the maker, the page template and its
# scripts, the Windows program's resources), and the build reads them here.
# The player's title: its window's, its message boxes', its page's.
set(KIMBO_PLAYER_TITLE "Loving Kimbo Bear")
# The page template laid beside the maker, and the page it makes of it in every greeting.
set(KIMBO_PAGE_TEMPLATE "kimbo-page.html")
set(KIMBO_PAGE_NAME "kimbo.html")
