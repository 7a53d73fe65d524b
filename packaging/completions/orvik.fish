# fish completion for orvik
set -l commands toggle query filter dmenu settings
complete -c orvik -f
complete -c orvik -n "not __fish_seen_subcommand_from $commands" -a toggle -d 'Show or hide the running palette'
complete -c orvik -n "not __fish_seen_subcommand_from $commands" -a query -d 'Print the palette rows for a text'
complete -c orvik -n "not __fish_seen_subcommand_from $commands" -a filter -d 'Print the lines of stdin that match a text'
complete -c orvik -n "not __fish_seen_subcommand_from $commands" -a dmenu -d 'Pick one of the lines of stdin in the palette'
complete -c orvik -n "not __fish_seen_subcommand_from $commands" -a settings -d 'Open the settings window'
complete -c orvik -n "not __fish_seen_subcommand_from $commands" -l verbose -d 'Start the launcher with its log on stderr'
complete -c orvik -n "not __fish_seen_subcommand_from $commands" -l help -d 'Show the commands'
complete -c orvik -n "not __fish_seen_subcommand_from $commands" -l version -d 'Show the version'
complete -c orvik -n "__fish_seen_subcommand_from query" -l json -d 'Print JSON for scripts'
complete -c orvik -n "__fish_seen_subcommand_from query" -l verbose -d 'Write the log to stderr'
complete -c orvik -n "__fish_seen_subcommand_from filter" -l json -d 'Print JSON for scripts'
complete -c orvik -n "__fish_seen_subcommand_from dmenu" -l prompt -r -d 'Text shown in the empty search field'
complete -c orvik -n "__fish_seen_subcommand_from settings" -a 'general quicklinks insights about' -d 'Settings tab'
